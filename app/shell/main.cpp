// Program entry of Kv5220Ctl.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  QApplication::setOrganizationName("Korvella");
  QApplication::setApplicationName("Kv5220Ctl");
  QMainWindow window;
  window.setWindowTitle("Kv5220Ctl");
  window.resize(900, 640);
  window.show();
  return QApplication::exec();
}
