/*
 * Builds the Trend window: one check box per quantity, coloured like its trace, a span list and
 * the Record and Stop buttons above the chart view and a status line. Each change to the boxes or
 * the list rebuilds the chart's options. Refresh, called after a panel refresh, repaints the chart
 * and the status only while the window is shown. Record asks for a file through the library's save
 * dialog and starts the log's recording, Stop ends it, and both then rebuild the status from the
 * log's path, line count and error together with startFailed_.
 */
#include "app/trend/ui/frmTrend.h"

#include "app/diagnostics/ui/frmDebug_Controls.h"
#include "app/graphs/ui/qtGraphSurface.h"
#include "app/trend/TrendLog.h"
#include "app/utility/BigLibMessageBox.h"
#include "app/utility/cls_BigLib.h"
#include "app/utility/ui/qtTextEncoding.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

#include <algorithm>

namespace kv {

namespace {

using debugui::named;

// Pairs of description and pattern separated by '|', as handed to File_DialogSave.
constexpr const char *kFilter = "CSV Files (*.csv)|*.csv|All Files (*.*)|*.*";
constexpr const char *kDialogTitle = "Record Readings";

// Singular only for exactly one: 0 gives "0 lines", 1 gives "1 line", 2 gives "2 lines".
QString lineCount(std::size_t n) {
  return n == 1 ? QStringLiteral("1 line") : QString("%1 lines").arg(n);
}

} // namespace

frmTrend::frmTrend(TrendLog &trend, cls_BigLib &lib, BigLibMessageBox &messages, QWidget *parent)
    : QWidget(parent, Qt::Window), trend_(trend), lib_(lib), messages_(messages) {
  setObjectName("frmTrend");
  setWindowTitle("Trend");
  setAccessibleName("Trend");
  setAccessibleDescription("frmTrend");

  auto *options = new QHBoxLayout;
  for (std::size_t q = 0; q < kTrendQuantityCount; ++q) {
    const QString name =
        QString::fromUtf8(trendQuantity(q).name.data(), static_cast<qsizetype>(trendQuantity(q).name.size()));
    QCheckBox *box = named(new QCheckBox(name, this), "chkQuantity", name, static_cast<int>(q));
    // Each quantity starts shown; this is set before the box is connected, so it does not call
    // optionsChanged while picTrend is still null.
    box->setChecked(true);
    // The box's text in the colour of its trace makes the row a legend too.
    QPalette palette = box->palette();
    const QColor colour = ToQColor(trendColour(q));
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::ButtonText, colour);
    box->setPalette(palette);
    box->setToolTip(QString("Show %1 (%2)").arg(name, trendUnitText(q)));
    connect(box, &QCheckBox::toggled, this, &frmTrend::optionsChanged);
    chkQuantity[q] = box;
    options->addWidget(box);
  }
  options->addSpacing(16);
  labSpan = named(new QLabel("Time window:", this), "labSpan", "Time window:");
  cmbSpan = named(new QComboBox(this), "cmbSpan", "Time window");
  for (int s = 0; s < kTrendSpanCount; ++s) {
    const std::string_view text = trendSpan(static_cast<TrendSpan>(s)).text;
    cmbSpan->addItem(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
  }
  // The window starts at the last minute.
  cmbSpan->setCurrentIndex(static_cast<int>(TrendSpan::OneMinute));
  labSpan->setBuddy(cmbSpan);
  // Connected after the items are added, because the first addItem moves the index from -1 to 0
  // and would otherwise call optionsChanged before the chart exists; the constructor calls it once
  // at the end instead.
  connect(cmbSpan, &QComboBox::currentIndexChanged, this, &frmTrend::optionsChanged);
  options->addWidget(labSpan);
  options->addWidget(cmbSpan);
  options->addStretch(1);
  butRecord = named(new QPushButton("Record...", this), "butRecord", "Record...");
  butRecord->setToolTip("Write the readings to a CSV file as they arrive");
  butStop = named(new QPushButton("Stop", this), "butStop", "Stop");
  butStop->setToolTip("Close the file being recorded");
  connect(butRecord, &QPushButton::clicked, this, &frmTrend::Record);
  connect(butStop, &QPushButton::clicked, this, &frmTrend::Stop);
  options->addWidget(butRecord);
  options->addWidget(butStop);

  picTrend = named(new TrendChartView(this), "picTrend", "Trend chart");
  // The chart reads the log's buffer and time on each paint, so the log must outlive this window.
  picTrend->setTrend(&trend_);

  labStatus = named(new QLabel(this), "labStatus", "Not recording");
  labStatus->setFrameShape(QFrame::StyledPanel);
  labStatus->setFrameShadow(QFrame::Sunken);
  labStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // Lets the window shrink below the text's width; updateStatus shortens the text to fit instead.
  labStatus->setMinimumWidth(1);

  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 6);
  layout->setSpacing(6);
  layout->addLayout(options);
  layout->addWidget(picTrend, 1);
  layout->addWidget(labStatus);

  const QStringList documents = QStandardPaths::standardLocations(QStandardPaths::DocumentsLocation);
  // Starting folder of the first save dialog: the first Documents location, or the home folder
  // when there is none.
  lastFolder_ = fileNameBytes(documents.isEmpty() ? QDir::homePath() : documents.first());

  // Pushes the initial boxes and span to the chart once every widget exists.
  optionsChanged();
  updateStatus();
  resize(860, 600);
}

void frmTrend::optionsChanged() {
  TrendChartOptions options;
  // currentIndex is -1 when the list has no current item; max keeps the cast at OneMinute.
  options.span = static_cast<TrendSpan>(std::max(0, cmbSpan->currentIndex()));
  for (std::size_t q = 0; q < kTrendQuantityCount; ++q) {
    options.shown[q] = chkQuantity[q]->isChecked();
  }
  picTrend->setOptions(options);
}

void frmTrend::Refresh() {
  // A hidden window does no work here; showEvent brings the status up to date when it is shown
  // again.
  if (!isVisible()) {
    return;
  }
  picTrend->update();
  updateStatus();
}

void frmTrend::Record() {
  // Record is public and may be called while the button is disabled, so it checks the state
  // itself.
  if (trend_.isRecording()) {
    return;
  }
  // The suggested name is "Readings_" followed by the local date and time; after the dialog,
  // fileName holds the chosen path.
  std::string fileName =
      "Readings_" + QDateTime::currentDateTime().toString("yyyy-MM-dd_HHmmss").toStdString() + ".csv";
  std::string fileTitle;
  // When the dialog returns false nothing changes, not even the status.
  if (!lib_.File_DialogSave(lastFolder_, fileName, fileTitle, kFilter, kDialogTitle, true)) {
    return;
  }
  // The folder is remembered even if the recording then fails to start.
  lastFolder_ = cls_BigLib::File_GetFilePath(fileName);
  // Kept until the next Record, so statusText can tell a failed start from a recording that
  // stopped.
  startFailed_ = !trend_.startRecording(fileName);
  if (startFailed_) {
    messages_.show(MsgBoxIcon::Critical, MsgBoxButtons::Ok, std::string(),
                   "The recording could not start.\r\n\r\n" + trend_.recordingError());
  }
  updateStatus();
}

void frmTrend::Stop() {
  if (!trend_.isRecording()) {
    return;
  }
  // A false result here means a late write failure was reported as the file closed.
  if (!trend_.stopRecording()) {
    messages_.show(MsgBoxIcon::Critical, MsgBoxButtons::Ok, std::string(), recordingFailedText(trend_));
  }
  updateStatus();
}

std::string frmTrend::recordingFailedText(const TrendLog &trend) {
  // recordedLines counts only whole lines written before the failure, the ones the recorder keeps
  // in the file.
  return "Recording stopped.\r\n\r\n" + trend.recordingError() + "\r\n\r\nThe " +
         lineCount(trend.recordedLines()).toStdString() + " recorded before are kept in the file.";
}

QString frmTrend::statusText() const {
  const QString path = fileNameText(trend_.recordingPath());
  const QString lines = lineCount(trend_.recordedLines());
  // Cases are checked in order: recording, never started (the path stays empty until a recording
  // is first tried), failed start, stopped by an error, and finished normally.
  if (trend_.isRecording()) {
    return QString("Recording to %1: %2").arg(path, lines);
  }
  if (path.isEmpty()) {
    return "Not recording";
  }
  // The error names the file.
  const QString error = fileNameText(trend_.recordingError());
  // Tested before the error, since a failed start leaves an error as well.
  if (startFailed_) {
    return QString("Recording could not start: %1").arg(error);
  }
  if (!error.isEmpty()) {
    return QString("Recording stopped after %1: %2").arg(lines, error);
  }
  return QString("Recorded %1 to %2").arg(lines, path);
}

void frmTrend::updateStatus() {
  const QString text = statusText();
  labStatus->setAccessibleName(text);
  labStatus->setToolTip(text);
  // A long path is shortened in its middle, so the line count stays in view.
  const int room = std::max(40, labStatus->contentsRect().width() - 2 * labStatus->margin() - 4);
  labStatus->setText(labStatus->fontMetrics().elidedText(text, Qt::ElideMiddle, room));
  // The buttons follow the recording state; Record and Stop also check it themselves.
  butRecord->setEnabled(!trend_.isRecording());
  butStop->setEnabled(trend_.isRecording());
}

void frmTrend::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  // Refresh skips updates while the window is hidden, so the status may be stale when it appears.
  updateStatus();
}

void frmTrend::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  // A new width changes how much of the status text fits.
  updateStatus();
}

} // namespace kv
