/*
 * Desktop side of ShellServices: URLs go to QDesktopServices, and programs are started detached
 * through QProcess with the given arguments and environment.
 */
#include "app/shell/ShellServices.h"

#include <QDesktopServices>
#include <QProcess>

namespace kv {

bool DesktopShellServices::OpenUrl(const QUrl &url) {
  return QDesktopServices::openUrl(url);
}

bool DesktopShellServices::StartProgram(const QString &program, const QStringList &arguments,
                                        const QProcessEnvironment &environment, QString &error) {
  QProcess process;
  process.setProgram(program);
  process.setArguments(arguments);
  process.setProcessEnvironment(environment);
  // Standard input is the null device, so the detached program reads nothing from the caller's
  // input.
  process.setStandardInputFile(QProcess::nullDevice());
  if (!process.startDetached()) {
    error = process.errorString();
    // An empty error text or Qt's generic "Unknown error" is replaced, so the caller always gets a
    // readable cause.
    if (error.isEmpty() || error == QLatin1String("Unknown error")) {
      error = QStringLiteral("the program could not be started");
    }
    return false;
  }
  return true;
}

} // namespace kv
