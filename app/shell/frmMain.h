// The main window. For now it shows the serial ports the program can open and
// the simulated instrument when one runs; the instrument panels, the
// connection page and the refresh loop take their places in it later.
#pragma once

#include <QMainWindow>

class QLabel;
class QListWidget;

namespace kv {

class AppWorld;

class frmMain : public QMainWindow {
  Q_OBJECT
public:
  explicit frmMain(AppWorld &world, QWidget *parent = nullptr);

  // Lists the ports as "COM: n" with their device nodes.
  void RefreshPortList();

private:
  AppWorld &world_;
  QListWidget *lstPorts_ = nullptr;
  QLabel *labInfo_ = nullptr;
};

} // namespace kv
