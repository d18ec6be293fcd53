/*
 * Sets a control's object name and an accessible description made from it; a trailing "_" and
 * number becomes an index in parentheses.
 */
#include "app/utility/ui/qtControlNames.h"

#include <QWidget>

namespace kv {

QString documentedName(const QString &objectName) {
  const qsizetype underscore = objectName.lastIndexOf(QLatin1Char('_'));
  bool isIndex = false;
  // underscore > 0, so a name that starts with "_" is never read as indexed; toInt also fails on
  // "lab_x" or on a name that ends in "_".
  if (underscore > 0) {
    objectName.mid(underscore + 1).toInt(&isIndex);
  }
  return isIndex ? objectName.left(underscore) + QLatin1Char('(') + objectName.mid(underscore + 1) + QLatin1Char(')')
                 : objectName;
}

QString indexedName(const QString &array, int index) {
  return array + QLatin1Char('_') + QString::number(index);
}

void nameControl(QWidget *control, const QString &objectName, const QString &accessibleName) {
  control->setObjectName(objectName);
  control->setAccessibleName(accessibleName);
  control->setAccessibleDescription(documentedName(objectName));
}

void describeControl(QWidget *control, const QString &objectName) {
  control->setObjectName(objectName);
  control->setAccessibleDescription(documentedName(objectName));
}

} // namespace kv
