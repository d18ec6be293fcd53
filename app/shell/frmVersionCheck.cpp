/*
 * Runs a version check and shows its report. check_ holds the products and the result; this form
 * downloads the versions file, reports the outcome to check_ and rebuilds the report page from it.
 * CheckProductVersions starts the check, then runs the dialog modally or waits in a local event
 * loop until finishCheck emits ReportFinished. The reply handler turns a timeout, an oversized
 * answer, an HTTP error or a network error into DownloadFailed, else passes the body to
 * DownloadSucceeded. Report links open only through openLink, which checks again that each is an
 * http or https link.
 */
#include "app/shell/frmVersionCheck.h"

#include "app/shell/DeviceInfo.h"
#include "app/shell/ShellServices.h"
#include "app/update/VersionsFile.h"
#include "app/utility/ui/qtControlNames.h"

#include <QApplication>
#include <QEventLoop>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QStringDecoder>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace kv {
namespace {

constexpr int kIconSize = 24;
// 1000 twips at 15 twips per pixel, truncated to 66 px.
constexpr int kDetailIndentPx = 1000 / 15;

// Adding 7 before dividing by 15 rounds to the nearest pixel: 22 twips give 1 px, 23 twips give 2.
int twipsToPx(int twips) {
  return (twips + 7) / 15;
}

// Texts from the versions file are UTF-8 when they decode as such, else the
// 8-bit code page.
QString fileText(const std::string &bytes) {
  // A byte sequence that is not valid UTF-8 makes the decoder report an error, and the whole text
  // is then read as Latin-1 instead; CRLF pairs become single newlines.
  QStringDecoder utf8(QStringDecoder::Utf8);
  QString s = utf8(QByteArray::fromStdString(bytes));
  if (utf8.hasError()) {
    s = QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
  }
  s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  return s;
}

QPixmap reportIcon(ReportIcon icon, qreal dpr) {
  // The pixmap holds kIconSize times dpr physical pixels but is drawn in logical units, so at dpr
  // 2 it is 48 by 48 and still shows as 24 by 24.
  QPixmap pm(QSize(kIconSize, kIconSize) * dpr);
  pm.setDevicePixelRatio(dpr);
  pm.fill(Qt::transparent);
  // None still returns a transparent pixmap of full size, so a product row without an icon keeps
  // its text in line with the others.
  if (icon == ReportIcon::None) {
    return pm;
  }
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  QColor fill;
  switch (icon) {
  case ReportIcon::Unknown:
    fill = QColor(128, 128, 140);
    break;
  case ReportIcon::Error:
    fill = QColor(200, 40, 40);
    break;
  case ReportIcon::UpToDate:
    fill = QColor(40, 150, 60);
    break;
  case ReportIcon::Setup:
    fill = QColor(40, 100, 200);
    break;
  case ReportIcon::None:
    break;
  }
  const QRectF r(1, 1, kIconSize - 2, kIconSize - 2);
  p.setPen(QPen(fill.darker(130), 1));
  p.setBrush(fill);
  p.drawEllipse(r);
  QPen mark(Qt::white, 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  p.setPen(mark);
  p.setBrush(Qt::NoBrush);
  // Every mark is placed as a fraction of the icon size, so it scales with kIconSize.
  const qreal s = kIconSize;
  switch (icon) {
  case ReportIcon::Unknown: {
    QPainterPath q;
    q.moveTo(s * 0.36, s * 0.38);
    q.cubicTo(s * 0.36, s * 0.20, s * 0.66, s * 0.20, s * 0.64, s * 0.38);
    q.cubicTo(s * 0.63, s * 0.50, s * 0.50, s * 0.50, s * 0.50, s * 0.60);
    p.drawPath(q);
    p.setBrush(Qt::white);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(s * 0.5, s * 0.75), 1.7, 1.7);
    break;
  }
  case ReportIcon::Error:
    p.drawLine(QPointF(s * 0.33, s * 0.33), QPointF(s * 0.67, s * 0.67));
    p.drawLine(QPointF(s * 0.67, s * 0.33), QPointF(s * 0.33, s * 0.67));
    break;
  case ReportIcon::UpToDate: {
    QPainterPath c;
    c.moveTo(s * 0.28, s * 0.52);
    c.lineTo(s * 0.44, s * 0.68);
    c.lineTo(s * 0.72, s * 0.34);
    p.drawPath(c);
    break;
  }
  case ReportIcon::Setup: {
    p.drawLine(QPointF(s * 0.5, s * 0.25), QPointF(s * 0.5, s * 0.70));
    QPainterPath a;
    a.moveTo(s * 0.32, s * 0.52);
    a.lineTo(s * 0.5, s * 0.72);
    a.lineTo(s * 0.68, s * 0.52);
    p.drawPath(a);
    break;
  }
  case ReportIcon::None:
    break;
  }
  return pm;
}

QLabel *plainLabel(const QString &text, QWidget *parent) {
  auto *l = new QLabel(text, parent);
  l->setTextFormat(Qt::PlainText);
  l->setWordWrap(true);
  l->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return l;
}

void setBold(QLabel *label) {
  QFont f = label->font();
  f.setBold(true);
  label->setFont(f);
}

// The report page being built, one line after another.
struct ReportPage {
  QWidget *page;
  QVBoxLayout *lines;
  qreal dpr;
  // Filled from detailLabelColumn, so every detail box on the page gives its label the same
  // minimum width.
  int labelColumn; // the width of the widest detail label
};

// The values of every detail line start in one column.
int detailLabelColumn(const QWidget *page) {
  // The widest of the four detail captions in the page's font; the values of every detail line
  // start just past it.
  int column = 0;
  for (const char *text : {"Current Firmware Version:", "Current Software Version:",
                           "Available Firmware Version:", "Available Software Version:"}) {
    column = std::max(column, page->fontMetrics().horizontalAdvance(QString::fromLatin1(text)));
  }
  return column;
}

QLabel *iconLabel(const ReportPage &out, ReportIcon icon) {
  auto *l = new QLabel(out.page);
  l->setPixmap(reportIcon(icon, out.dpr));
  l->setFixedSize(kIconSize, kIconSize);
  l->setAlignment(Qt::AlignTop);
  return l;
}

// Details, errors and links sit under their product's heading.
void addIndented(const ReportPage &out, QWidget *w) {
  // Each indented widget gets its own row, with a kDetailIndentPx left margin and stretch 1 so it
  // takes the rest of the width.
  auto *row = new QHBoxLayout;
  row->setContentsMargins(kDetailIndentPx, 0, 0, 0);
  row->addWidget(w, 1);
  out.lines->addLayout(row);
}

// The line at the top of the report: bold beside its icon when it has one.
void addStatusLine(const ReportPage &out, const ReportLine &line) {
  auto *row = new QHBoxLayout;
  row->setSpacing(8);
  // The icon is added and the text made bold only when the line has an icon; otherwise the status
  // text is plain and starts at the left edge.
  if (line.icon != ReportIcon::None) {
    row->addWidget(iconLabel(out, line.icon), 0, Qt::AlignTop);
  }
  QLabel *text = plainLabel(fileText(line.text), out.page);
  describeControl(text, QStringLiteral("labStatus"));
  if (line.icon != ReportIcon::None) {
    setBold(text);
  }
  row->addWidget(text, 1);
  out.lines->addLayout(row);
  // A fixed gap separates the status line from the first product heading.
  out.lines->addSpacing(twipsToPx(kReportProductGapTwips));
}

void addProductLine(const ReportPage &out, const ReportLine &line, int productIndex) {
  auto *row = new QHBoxLayout;
  row->setSpacing(8);
  // The icon label is always added, even for ReportIcon::None, so product headings line up.
  row->addWidget(iconLabel(out, line.icon), 0, Qt::AlignVCenter);
  QLabel *text = plainLabel(fileText(line.text), out.page);
  describeControl(text, indexedName("labProduct", productIndex));
  setBold(text);
  row->addWidget(text, 1);
  out.lines->addLayout(row);
}

// A label and its values, one value per line beside it.
QWidget *detailBox(const ReportPage &out, const ReportLine &line) {
  auto *box = new QWidget(out.page);
  auto *grid = new QGridLayout(box);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(10);
  grid->setVerticalSpacing(0);
  // The first value goes on row 0 beside the label and each further value one row lower; a line
  // with no values shows only its label.
  QLabel *label = plainLabel(QString::fromStdString(line.text), box);
  label->setWordWrap(false);
  label->setMinimumWidth(out.labelColumn);
  grid->addWidget(label, 0, 0, Qt::AlignTop);
  int r = 0;
  for (const std::string &value : line.values) {
    grid->addWidget(plainLabel(fileText(value), box), r++, 1, Qt::AlignTop);
  }
  grid->setColumnStretch(1, 1);
  return box;
}

QLabel *errorLabel(const ReportPage &out, const ReportLine &line) {
  QLabel *text = plainLabel(fileText(line.text), out.page);
  describeControl(text, QStringLiteral("labError"));
  QPalette pal = text->palette();
  // The error text is drawn in dark red through the label's WindowText colour.
  pal.setColor(QPalette::WindowText, QColor(160, 0, 0));
  text->setPalette(pal);
  return text;
}

} // namespace

frmVersionCheck::frmVersionCheck(QWidget *parent, ShellServices *shell) : QDialog(parent), shell_(shell) {
  // With no ShellServices given, the form creates and owns a desktop one; a caller's object is
  // used as is and never freed here.
  if (shell_ == nullptr) {
    ownShell_ = std::make_unique<DesktopShellServices>();
    shell_ = ownShell_.get();
  }
  setWindowTitle(QStringLiteral("Check for Software Updates"));
  nameControl(this, QStringLiteral("frmVersionCheck"), windowTitle());
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  // Default server and path, replaced by any later SetWebDomain call.
  check_.SetWebDomain(std::string(kDefaultWebHost), std::string(kDefaultVersionsFilePath));

  network_ = new QNetworkAccessManager(this);
  timeout_ = new QTimer(this);
  timeout_->setSingleShot(true);
  // The timeout records itself before aborting, so onReplyFinished reports a timeout and not the
  // cancellation that the abort causes.
  connect(timeout_, &QTimer::timeout, this, [this] {
    timedOut_ = true;
    if (reply_) {
      reply_->abort();
    }
  });

  auto *layout = new QVBoxLayout(this);
  labTitle_ = new QLabel(this);
  describeControl(labTitle_, QStringLiteral("labTitle"));
  QFont titleFont = labTitle_->font();
  titleFont.setBold(true);
  titleFont.setPointSizeF(titleFont.pointSizeF() * 1.35);
  labTitle_->setFont(titleFont);
  layout->addWidget(labTitle_);
  auto *rule = new QFrame(this);
  rule->setFrameShape(QFrame::HLine);
  rule->setFrameShadow(QFrame::Sunken);
  layout->addWidget(rule);

  scrReport_ = new QScrollArea(this);
  nameControl(scrReport_, QStringLiteral("scrReport"), QStringLiteral("Version report"));
  // setWidget on this scroll area is called again by each redraw with a new page.
  scrReport_->setWidgetResizable(true);
  scrReport_->setFrameShape(QFrame::NoFrame);
  layout->addWidget(scrReport_, 1);

  auto *buttons = new QHBoxLayout;
  butUpdateFirmware_ = new QPushButton(QStringLiteral("Update Firmware..."), this);
  describeControl(butUpdateFirmware_, QStringLiteral("butUpdateFirmware"));
  butClose_ = new QPushButton(QStringLiteral("Close"), this);
  describeControl(butClose_, QStringLiteral("butClose"));
  butClose_->setDefault(true);
  buttons->addWidget(butUpdateFirmware_);
  buttons->addStretch(1);
  buttons->addWidget(butClose_);
  layout->addLayout(buttons);
  connect(butClose_, &QPushButton::clicked, this, &QDialog::reject);
  connect(butUpdateFirmware_, &QPushButton::clicked, this, &frmVersionCheck::onUpdateFirmware);

  resize(520, 440);
  // Draws the report of the still empty check, so the window never opens blank.
  redraw();
}

frmVersionCheck::~frmVersionCheck() {
  // cancelled_ is set before the abort, so the finished signal it causes makes onReplyFinished
  // return before evaluating or redrawing.
  cancelled_ = true;
  if (reply_) {
    reply_->abort();
  }
}

void frmVersionCheck::AddProductToCheck(const std::string &description, const std::string &versionKey,
                                        const std::string &firmwareVersion, std::int32_t mode,
                                        const std::string &softwareVersion, const std::string &subKeyList,
                                        const std::string &subKeyDescriptions) {
  check_.AddProductToCheck(description, versionKey, firmwareVersion, mode, softwareVersion, subKeyList,
                           subKeyDescriptions);
}

void frmVersionCheck::SetWebDomain(const std::string &webHost, const std::string &versionsFilePath) {
  check_.SetWebDomain(webHost, versionsFilePath);
}

// Negative values are ignored; 0 turns the timer off.
void frmVersionCheck::setConnectTimeout(int seconds) {
  if (seconds >= 0) {
    connectTimeout_ = seconds;
  }
}

std::int32_t frmVersionCheck::CheckProductVersions(bool &upToDate, std::string &errorText, bool showReport) {
  upToDate = false;
  errorText.clear();
  // A second call while the first is still in its modal or local event loop is refused at once.
  if (running_) {
    errorText = "A check is already running.";
    return 0;
  }
  if (!showReport) {
    hide();
  }
  // The check is reset and redrawn before the product test, so even the no-products error leaves a
  // fresh report behind.
  check_.BeginCheck();
  finished_ = false;
  cancelled_ = false;
  resultError_.clear();
  redraw();
  if (!check_.HasProducts()) {
    errorText = std::string(kNoProductsText);
    return 0;
  }

  running_ = true;
  if (check_.NeedsDownload()) {
    startDownload();
  } else {
    // When nothing needs downloading, finishCheck runs at once and finished_ is already true, so
    // the hidden path skips the wait.
    finishCheck();
  }
  if (showReport) {
    exec();
  } else if (!finished_) {
    // The local loop keeps handling events, including the reply, and ends only when finishCheck
    // emits ReportFinished.
    QEventLoop wait;
    connect(this, &frmVersionCheck::ReportFinished, &wait, &QEventLoop::quit);
    wait.exec();
  }
  running_ = false;

  // Only the modal path can get here unfinished: the user closed the dialog before the reply
  // arrived.
  if (!finished_) {
    // Closed while the file was still on its way.
    cancelled_ = true;
    timeout_->stop();
    if (reply_) {
      reply_->abort();
    }
    errorText = "The check was cancelled before the version information arrived.";
    return 0;
  }
  // On success errorText takes whatever error Evaluate returned; the return value is 0 in every
  // case.
  upToDate = check_.UpToDate();
  errorText = resultError_;
  return 0;
}

void frmVersionCheck::startDownload() {
  timedOut_ = false;
  tooLarge_ = false;
  QNetworkRequest request{QUrl(QString::fromStdString(check_.VersionsFileUrl()))};
  // Redirects are followed only when they do not step down from https to http, and the cache is
  // bypassed so the file is always fetched fresh.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Kv5220Ctl"));
  reply_ = network_->get(request);
  QNetworkReply *reply = reply_;
  connect(reply, &QNetworkReply::downloadProgress, this, [this, reply](qint64 received, qint64 total) {
    // total is -1 while the size is unknown, so received is checked as well; tooLarge_ makes sure
    // the reply is aborted only once.
    if ((received > kMaxVersionsFileBytes || total > kMaxVersionsFileBytes) && !tooLarge_) {
      tooLarge_ = true;
      reply->abort();
    }
  });
  connect(reply, &QNetworkReply::finished, this, &frmVersionCheck::onReplyFinished);
  // With connectTimeout_ 0 the request runs with no timer of its own.
  if (connectTimeout_ > 0) {
    timeout_->start(connectTimeout_ * 1000);
  }
}

void frmVersionCheck::onReplyFinished() {
  QNetworkReply *reply = qobject_cast<QNetworkReply *>(sender());
  if (reply == nullptr) {
    return;
  }
  // Every reply that finishes is scheduled for deletion, including an earlier one that is no
  // longer reply_ and is otherwise ignored.
  reply->deleteLater();
  if (reply != reply_) {
    return;
  }
  reply_ = nullptr;
  timeout_->stop();
  if (cancelled_) {
    return;
  }
  // With no HTTP response the attribute is invalid and toInt() gives 0, so such failures reach the
  // network-error branch.
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  if (timedOut_) {
    // The timeout and size flags come first because the abort they caused also leaves an error on
    // the reply; one second reads "1 second.", five read "5 seconds.".
    check_.DownloadFailed(QNetworkReply::TimeoutError, "No answer from " + check_.WebHost() + " within " +
                                                           std::to_string(connectTimeout_) +
                                                           (connectTimeout_ == 1 ? " second." : " seconds."));
  } else if (tooLarge_) {
    check_.DownloadFailed(QNetworkReply::UnknownContentError,
                          "The answer from " + check_.WebHost() + " is larger than " +
                              std::to_string(kMaxVersionsFileBytes / 1024) + " KB: not a versions file.");
  } else if (status >= 400) {
    // The server's reason phrase is preferred; Qt's error string is used only when the phrase is
    // empty, and the versions file URL is added to the text.
    std::string reason =
        reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString().toStdString();
    if (reason.empty()) {
      reason = reply->errorString().toStdString();
    }
    check_.DownloadFailed(status, reason + " (" + check_.VersionsFileUrl() + ")");
  } else if (reply->error() != QNetworkReply::NoError) {
    check_.DownloadFailed(reply->error(), reply->errorString().toStdString());
  } else {
    check_.DownloadSucceeded(reply->readAll().toStdString());
  }
  finishCheck();
}

void frmVersionCheck::finishCheck() {
  // Evaluate's error text is kept for CheckProductVersions; finished_ is set before the redraw and
  // the signal, so both see the final state.
  resultError_ = check_.Evaluate();
  finished_ = true;
  redraw();
  emit ReportFinished();
}

void frmVersionCheck::openLink(int index) {
  // The index comes from the clicked label's href; anything outside links_ is ignored.
  if (index < 0 || static_cast<std::size_t>(index) >= links_.size()) {
    return;
  }
  const std::string &text = links_[static_cast<std::size_t>(index)];
  const QUrl url(QString::fromStdString(text), QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  // Checked again on the parsed form: only web links leave the program.
  if (!IsWebLink(text) || !url.isValid() || url.host().isEmpty() ||
      (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
    return;
  }
  shell_->OpenUrl(url);
}

void frmVersionCheck::onUpdateFirmware() {
  bool accepted = false;
  // accepted can only be seen here if the handler runs before emit returns, as it does when
  // connected in the same thread.
  emit PerformFirmwareUpdate(accepted);
  if (accepted) {
    accept();
  }
}

void frmVersionCheck::redraw() {
  const VersionReport report = BuildVersionReport(check_);
  labTitle_->setText(QString::fromStdString(report.Title));
  // links_ is cleared because every link label is rebuilt below and numbered again from 0.
  links_.clear();

  auto *page = new QWidget;
  nameControl(page, QStringLiteral("picReport"), QString::fromStdString(report.Title));
  // The icons are drawn at the window's device pixel ratio, and the label column is measured with
  // the new page's font.
  ReportPage out{page, new QVBoxLayout(page), devicePixelRatioF(), detailLabelColumn(page)};
  out.lines->setContentsMargins(4, 4, 4, 4);
  out.lines->setSpacing(0);

  int productIndex = 0;
  for (const ReportLine &line : report.Lines) {
    // Each line brings its own gap above it, converted from twips.
    out.lines->addSpacing(twipsToPx(line.gapTwips));
    switch (line.kind) {
    case ReportLine::Kind::Status:
      addStatusLine(out, line);
      break;
    case ReportLine::Kind::Product:
      // productIndex counts only product headings, so they are named labProduct0, labProduct1 and
      // so on.
      addProductLine(out, line, productIndex++);
      break;
    case ReportLine::Kind::Detail:
      addIndented(out, detailBox(out, line));
      break;
    case ReportLine::Kind::ErrorText:
      addIndented(out, errorLabel(out, line));
      break;
    case ReportLine::Kind::Link:
      addIndented(out, linkLabel(line, page));
      break;
    }
  }
  out.lines->addStretch(1);
  // The page is set only once it is complete, so the report never shows half-built.
  scrReport_->setWidget(page); // deletes the previous page
}

QLabel *frmVersionCheck::linkLabel(const ReportLine &line, QWidget *page) {
  // The index is the link's position in links_, taken before the push, and both kinds of link take
  // a slot so the numbers stay in step.
  const int index = static_cast<int>(links_.size());
  links_.push_back(line.url);
  auto *label = new QLabel(page);
  if (line.safeLink) {
    // The link's target stays out of the markup: the label only knows
    // which of the report's links it stands for.
    label->setTextFormat(Qt::RichText);
    // The href carries only the index, and the visible text is HTML-escaped, so the file's text
    // cannot add markup; linkActivated turns the href back into the index.
    label->setText(QStringLiteral("<a href=\"%1\">%2</a>")
                       .arg(index)
                       .arg(QString::fromStdString(line.text).toHtmlEscaped()));
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    label->setToolTip(fileText(line.url));
    label->setCursor(Qt::PointingHandCursor);
    connect(label, &QLabel::linkActivated, this, [this](const QString &link) { openLink(link.toInt()); });
  } else {
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    // A link that is not safe is shown as selectable plain text with its target after it and
    // cannot be clicked.
    label->setText(QString::fromStdString(line.text) + QStringLiteral(": ") + fileText(line.url));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setToolTip(QStringLiteral("Not a web link: it is shown but not opened."));
  }
  describeControl(label, indexedName("lnkReport", index));
  return label;
}

UpdateCheckDevice UpdateCheckDevice::From(const DeviceInfo &info) {
  // Copies the instrument's description, model word and firmware version.
  return {info.Description, info.ModelWord, info.FirmwareVersion};
}

int CheckForUpdates(QWidget *parent, const UpdateCheckRequest &request) {
  try {
    // The form lives on the stack, so it is destroyed when the function returns, once the modal
    // report has been closed.
    frmVersionCheck form(parent, request.Shell);
    form.SetWebDomain(request.Server.WebHost, request.Server.VersionsFile);
    form.setConnectTimeout(5);
    // The program is checked by software version with mode 0 and the instrument by firmware
    // version with mode 1.
    form.AddProductToCheck("Ringing Generator Control Software", "Kv5220Ctl", "", 0, request.ProgramVersion);
    form.AddProductToCheck(request.Device.Description, request.Device.ModelWord,
                           request.Device.FirmwareVersion, 1, "");
    if (request.PerformFirmwareUpdate) {
      // The connection goes to a handler that writes through the same bool reference, so the form
      // sees whether the update was carried out.
      QObject::connect(&form, &frmVersionCheck::PerformFirmwareUpdate, &form,
                       [&request](bool &accepted) { request.PerformFirmwareUpdate(accepted); });
    }
    bool upToDate = false;
    std::string errorText;
    form.CheckProductVersions(upToDate, errorText, true);
    // A cancelled or failed check gives 0; otherwise 2 when all is up to date and 1 when an update
    // is available.
    if (!errorText.empty()) {
      return 0;
    }
    return upToDate ? 2 : 1;
  } catch (...) {
    return 0;
  }
}

} // namespace kv
