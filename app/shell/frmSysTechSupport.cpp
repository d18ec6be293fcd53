/*
 * Builds the technical-support dialog: an introduction, a grid of captions beside values in which
 * the e-mail address and the web page are flat buttons made to look like links, and a Close
 * button. Both link buttons open their URLs through opener_, a callback given to the constructor
 * or, when that is empty, the desktop's URL handler, so any callable taking a QUrl can take over
 * the opening. Releasing a mouse button over any label, or the left button over the window itself,
 * closes the dialog.
 */
#include "app/shell/frmSysTechSupport.h"

#include "app/shell/ProgramVersion.h"
#include "app/utility/ui/qtControlNames.h"

#include <QDesktopServices>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace kv {

frmSysTechSupport::frmSysTechSupport(QWidget *parent, UrlOpener opener)
    : QDialog(parent), opener_(std::move(opener)) {
  // Calling an empty std::function throws std::bad_function_call, so the desktop handler is put in
  // its place.
  if (!opener_) {
    opener_ = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
  }
  setWindowTitle("Technical Support");
  nameControl(this, "frmSysTechSupport", windowTitle());
  // The fixed-size hint drops the resize border, in line with the setFixedSize call at the end.
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);

  auto *outer = new QVBoxLayout(this);
  auto *intro = new QLabel("If you have a question about the KV-5220 or this program, or something does not work "
                           "as you expect, please contact Korvella technical support. Tell us the program "
                           "version, the instrument's serial number and firmware version (Help, About) and "
                           "what you were doing.",
                           this);
  intro->setWordWrap(true);
  intro->installEventFilter(this);
  outer->addWidget(intro);

  auto *grid = new QGridLayout;
  grid->setHorizontalSpacing(16);
  // Puts the caption, filtered to close the window on click, in column 0 and the value in column
  // 1, both aligned to the top so a value of several lines, such as the postal one, starts level
  // with its caption.
  const auto addRow = [&](int row, const QString &caption, QWidget *value) {
    auto *lab = new QLabel(caption, this);
    lab->installEventFilter(this);
    grid->addWidget(lab, row, 0, Qt::AlignTop);
    grid->addWidget(value, row, 1, Qt::AlignLeft | Qt::AlignTop);
  };
  // The address and the web page read as links in the column of the other values.
  const auto linkLook = [](QPushButton *button) {
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    // The style sheet removes the frame and padding and left-aligns the text; the palette then
    // gives the text the Link colour.
    button->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 0px; border: none; }"));
    QFont underlined = button->font();
    underlined.setUnderline(true);
    button->setFont(underlined);
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, palette.color(QPalette::Link));
    button->setPalette(palette);
  };
  auto *mail = new QPushButton(QString::fromLatin1(kSupportAddress), this);
  nameControl(mail, "cmdMail", "E-mail technical support");
  linkLook(mail);
  // The link buttons are not filtered, so clicking them opens the link without closing the window.
  connect(mail, &QPushButton::clicked, this, &frmSysTechSupport::OpenMailLink);
  auto *web = new QPushButton(QString::fromLatin1(kSupportWebPage), this);
  nameControl(web, "cmdWeb", "Open the support web page");
  linkLook(web);
  connect(web, &QPushButton::clicked, this, &frmSysTechSupport::OpenWebLink);
  const auto info = [this](const QString &text) {
    auto *lab = new QLabel(text, this);
    lab->installEventFilter(this);
    return lab;
  };
  addRow(0, "E-mail:", mail);
  addRow(1, "Web:", web);
  addRow(2, "Telephone:", info("+1 555 0100 5220"));
  addRow(3, "Fax:", info("+1 555 0101 5220"));
  addRow(4, "Post:", info("Korvella Test Systems\nTechnical Support\n1200 Harbour Road\nSpringfield"));
  outer->addLayout(grid);

  auto *close = new QPushButton("Close", this);
  nameControl(close, "cmdClose", close->text());
  close->setDefault(true);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  outer->addWidget(close, 0, Qt::AlignRight);
  // The height comes from the layout's hint; only the width is raised to at least 440.
  setFixedSize(sizeHint().expandedTo(QSize(440, 0)));
}

// Built as one std::string, the mailto scheme, the address and a subject that carries
// ProgramVersionText(), and only then converted to a QUrl.
QUrl frmSysTechSupport::MailLink() {
  return QUrl(QString::fromStdString(std::string("mailto:") + kSupportAddress + "?" +
                                     "&subject=KV-5220 Technical Support (" + ProgramVersionText() + ")"));
}

// The opener's bool result is not looked at, so a link that fails to open shows nothing.
void frmSysTechSupport::OpenMailLink() { opener_(MailLink()); }

void frmSysTechSupport::OpenWebLink() { opener_(QUrl(QString::fromLatin1(kSupportWebPage))); }

// Only labels have this filter, so releasing any mouse button over one closes the dialog and the
// release is swallowed.
bool frmSysTechSupport::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::MouseButtonRelease) {
    accept();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

// A left-button release on the dialog's background closes it as well.
void frmSysTechSupport::mouseReleaseEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton) {
    accept();
  }
}

} // namespace kv
