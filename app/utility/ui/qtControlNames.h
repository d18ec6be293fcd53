// How every window names its controls for the people and tools that cannot
// see them: the accessible name is what a user reads on or beside the
// control, the accessible description its documented name and index
// ("labInfo(2)" for the object "labInfo_2"), so screen readers and outside
// automation find each control the same way in every window.
#pragma once

#include <QString>

class QWidget;

namespace kv {

// "labSetting_3" is the documented "labSetting(3)"; a name without an index
// stands as it is.
QString documentedName(const QString &objectName);

// The object name of member `index` of the control array `array`:
// "labSetting_3" for labSetting(3).
QString indexedName(const QString &array, int index);

// Sets the object name, the accessible name and the documented description.
void nameControl(QWidget *control, const QString &objectName, const QString &accessibleName);
// The same for a control whose own text is what a user reads (a label, a
// button): the accessibility interface takes its name from that text, and
// keeps taking it when the text changes.
void describeControl(QWidget *control, const QString &objectName);

} // namespace kv
