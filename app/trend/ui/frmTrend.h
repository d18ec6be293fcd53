// The "Trend" window: the strip chart of the measurement readings the refresh
// loop takes, which quantities it shows and over how long, and the recorder
// that writes them to a CSV file as they arrive ("Record...", "Stop"), with
// the file and its line count in the status line.
//
// The main window owns the trend and this window; closing the window only
// hides it, so the kept hour and a running recording go on.
#pragma once

#include "app/trend/ui/qtTrendChart.h"

#include <QWidget>

#include <array>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace kv {

class BigLibMessageBox;
class TrendLog;
class cls_BigLib;

class frmTrend : public QWidget {
  Q_OBJECT
public:
  // File dialogs go through `lib`, boxes through `messages`; all three must
  // outlive the window.
  frmTrend(TrendLog &trend, cls_BigLib &lib, BigLibMessageBox &messages, QWidget *parent = nullptr);

  // After a refresh: the chart and the status line, while the window is shown.
  void Refresh();

  // "Record...": asks for the file and starts writing it.
  void Record();
  // "Stop": closes the file.
  void Stop();

  // What the status line says.
  QString statusText() const;

  // The message shown when a recording stops because its file cannot be
  // written (lines separated by CR LF).
  static std::string recordingFailedText(const TrendLog &trend);

  std::array<QCheckBox *, kTrendQuantityCount> chkQuantity{};
  QLabel *labSpan = nullptr;
  QComboBox *cmbSpan = nullptr;
  QPushButton *butRecord = nullptr;
  QPushButton *butStop = nullptr;
  TrendChartView *picTrend = nullptr;
  QLabel *labStatus = nullptr;

protected:
  void showEvent(QShowEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

private:
  void optionsChanged();
  void updateStatus();

  TrendLog &trend_;
  cls_BigLib &lib_;
  BigLibMessageBox &messages_;
  std::string lastFolder_;
  bool startFailed_ = false; // the last "Record..." could not open its file
};

} // namespace kv
