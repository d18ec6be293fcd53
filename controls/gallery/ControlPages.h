// The pages of kvControls and kvControls2 in the gallery, and how the
// screenshot shows them: a few controls hot, one focused, the drop-down open.
#pragma once

#include <QImage>

class QWidget;

namespace kv {

QImage grabControlPage(QWidget *page);

} // namespace kv
