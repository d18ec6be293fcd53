// Prints the MIME type the desktop's database gives each file named on the
// command line, one per line, so the install test can see what the installed
// shared-mime-info entry does (XDG_DATA_DIRS chooses the database).
#include <QCoreApplication>
#include <QMimeDatabase>
#include <QTextStream>

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  QTextStream out(stdout);
  const QMimeDatabase db;
  for (const QString &file : QCoreApplication::arguments().mid(1)) {
    out << db.mimeTypeForFile(file).name() << '\n';
  }
  return 0;
}
