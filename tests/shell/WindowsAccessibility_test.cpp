// What a screen reader or an outside tool sees of the windows besides the main
// one: every named control says what it is (accessible name) and which
// documented control it is (accessible description), read through the
// accessibility interface as the tools read it.
#include "support/MainWindowFixture.h"

#include "app/cadence/ui/frmCadenceEditor.h"
#include "app/shell/frmSplash.h"
#include "app/shell/frmSysTechSupport.h"
#include "app/shell/frmVersionCheck.h"
#include "app/trend/ui/frmTrend.h"
#include "controls/controls1/kvCommandButton.h"
#include "controls/controls2/kvTabStrip.h"

#include <QAccessible>
#include <QListWidget>
#include <QRegularExpression>
#include <QTest>

namespace {

using kvtest::MainWindowFixture;

// The name is split at its last underscore. Example: "txtSetting_3" becomes "txtSetting(3)". A
// name with no underscore, or with one only at index 0, is returned unchanged.
QString documented(const QString &objectName) {
  const qsizetype underscore = objectName.lastIndexOf('_');
  return underscore > 0 ? objectName.left(underscore) + '(' + objectName.mid(underscore + 1) + ')' : objectName;
}

// With KV_SCREENSHOT_DIR set, each window checked is also saved as a picture
// to look at.
void saveForReview(QWidget *window) {
  // If the variable is unset or empty, nothing is shown or saved.
  const QString shots = qEnvironmentVariable("KV_SCREENSHOT_DIR");
  if (!shots.isEmpty()) {
    // The window is shown and events are processed before the grab, so the picture has its
    // laid-out content. The file is named after the object name.
    window->show();
    QApplication::processEvents();
    window->grab().save(shots + '/' + window->objectName() + ".png");
  }
}

// The named controls under `root`, the window included; returns how many.
int expectDocumentedNames(QWidget *root) {
  saveForReview(root);
  // Only names with one of these prefixes, then a capital letter, then an optional "_digits"
  // suffix count. For example, "cmdOK_2" matches and "okButton" does not.
  static const QRegularExpression control(
      QStringLiteral("^(frm|txt|cmb|lab|chk|but|cmd|lst|lnk|opt|lm|pic|scr|rtb|img|tab|ht)[A-Z][A-Za-z0-9]*(_[0-9]+)?$"));
  QList<QWidget *> widgets = root->findChildren<QWidget *>();
  // The root is prepended so the window's own name is checked as well.
  widgets.prepend(root);
  int checked = 0;
  for (QWidget *w : widgets) {
    const QString name = w->objectName();
    if (!control.match(name).hasMatch()) {
      continue;
    }
    SCOPED_TRACE((root->objectName() + " / " + name).toStdString());
    QAccessibleInterface *a = QAccessible::queryAccessibleInterface(w);
    // A control with no interface fails the test, but the loop goes on and the control is not
    // counted.
    if (a == nullptr) {
      ADD_FAILURE() << "no accessible interface";
      continue;
    }
    EXPECT_EQ(a->text(QAccessible::Description).toStdString(), documented(name).toStdString());
    // The name must be non-blank after trimming.
    EXPECT_FALSE(a->text(QAccessible::Name).trimmed().isEmpty());
    ++checked;
  }
  return checked;
}

TEST(WindowsAccessibility, EverySecondaryWindowNamesItsControls) {
  MainWindowFixture f;
  f.addInstrument(1);
  kv::frmMain &w = f.start();

  auto *splash = w.findChild<kv::frmSplash *>();
  ASSERT_NE(splash, nullptr);
  EXPECT_GE(expectDocumentedNames(splash), 4);

  // The URL opener passed in only returns true, so nothing is opened.
  kv::frmSysTechSupport support(&w, [](const QUrl &) { return true; });
  EXPECT_GE(expectDocumentedNames(&support), 3);

  kv::frmVersionCheck check(&w);
  check.setConnectTimeout(5);
  // The check is run against the loopback address, port 1, so it never reaches an outside server
  // before its controls are counted.
  check.SetWebDomain("127.0.0.1:1", "/versions.txt");
  check.AddProductToCheck("KV-5220 Ringing Generator", "KV5220", "1.0.2", 0, "0.1.0");
  bool upToDate = false;
  std::string error;
  check.CheckProductVersions(upToDate, error, false);
  EXPECT_GE(expectDocumentedNames(&check), 4);

  QApplication::setActiveWindow(&w);
  w.tabMain->setFocus();
  // These keys followed by Return on the tab strip are expected to open the debug window, as the
  // next assertion checks.
  QTest::keyClicks(w.tabMain, "plimsk");
  QTest::keyClick(w.tabMain, Qt::Key_Return);
  QWidget *debug = w.debugWindow();
  ASSERT_NE(debug, nullptr);
  auto *views = debug->findChild<QListWidget *>("lstViews");
  ASSERT_NE(views, nullptr);
  // Each view is selected in turn, with events processed, before the debug window's names are
  // counted.
  for (int i = 0; i < views->count(); ++i) {
    views->setCurrentRow(i);
    QApplication::processEvents();
  }
  EXPECT_GE(expectDocumentedNames(debug), 10);

  // The cadence editor opens from this button, and the assertion requires it to exist.
  QTest::mouseClick(w.butRG[2], Qt::LeftButton); // "New..."
  ASSERT_NE(w.cadenceEditor(), nullptr);
  EXPECT_GE(expectDocumentedNames(w.cadenceEditor()), 4);

  w.OpenTrendWindow();
  ASSERT_NE(w.trendWindow(), nullptr);
  EXPECT_GE(expectDocumentedNames(w.trendWindow()), 4);
}

TEST(WindowsAccessibility, TheMainWindowReadsTheSameThroughTheInterface) {
  MainWindowFixture f;
  f.addInstrument(1);
  kv::frmMain &w = f.start();
  // Pages 1 through kPageCount are each shown in turn before the whole window, including the
  // controls from those pages, is counted.
  for (int page = 1; page <= kv::frmMain::kPageCount; ++page) {
    w.ShowPage(page);
    QApplication::processEvents();
  }
  EXPECT_GT(expectDocumentedNames(&w), 100);
}

} // namespace
