// GoogleTest entry point for widget tests: one QApplication for the whole run,
// on the offscreen platform unless the caller chose another.
//
// QApplication adopts the locale of the environment (setlocale(LC_ALL, "")),
// so on a machine set up in German every number would show with a decimal
// comma and the tests would depend on that machine. The tests start from the
// C locale, as the core's tests do; the ones about other locales switch to
// them with ScopedLocale.
#include <QApplication>
#include <QLocale>
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <locale>

int main(int argc, char **argv) {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
  }
  QApplication app(argc, argv);
  std::locale::global(std::locale::classic()); // sets the C library's locale to "C" as well
  // Characters stay UTF-8 where the system has that locale (Debian 12 always does).
  std::setlocale(LC_CTYPE, "C.UTF-8");
  QLocale::setDefault(QLocale::c());
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
