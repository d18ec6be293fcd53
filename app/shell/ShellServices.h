// What the program asks of the desktop: open a link or a document with the
// user's chosen program, and start a program of our own. Windows get these
// through this interface so that tests record what would have been launched.
#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace kv {

class ShellServices {
public:
  virtual ~ShellServices() = default;
  // Opens a web link or a local document with the desktop's handler.
  virtual bool OpenUrl(const QUrl &url) = 0;
  // Starts the program with this argument list (no shell in between) and does
  // not wait for it. False with the cause in `error` when it did not start.
  virtual bool StartProgram(const QString &program, const QStringList &arguments,
                            const QProcessEnvironment &environment, QString &error) = 0;
};

// QDesktopServices and QProcess::startDetached.
class DesktopShellServices final : public ShellServices {
public:
  bool OpenUrl(const QUrl &url) override;
  bool StartProgram(const QString &program, const QStringList &arguments,
                    const QProcessEnvironment &environment, QString &error) override;
};

} // namespace kv
