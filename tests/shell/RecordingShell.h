// Shell services that record what would have been opened or started.
#pragma once

#include "app/shell/ShellServices.h"

#include <QList>

namespace kvtest {

// Nothing is opened or started. Each call is appended to opened or started, and the result fields
// decide what the caller gets back.
class RecordingShell : public kv::ShellServices {
public:
  bool OpenUrl(const QUrl &url) override {
    opened.append(url);
    return openResult;
  }
  bool StartProgram(const QString &program, const QStringList &arguments,
                    const QProcessEnvironment &environment, QString &error) override {
    started.append({program, arguments, environment});
    // The error is written only on failure. A successful start leaves the caller's string as it
    // was.
    if (!startResult) {
      error = startError;
    }
    return startResult;
  }
  struct Start {
    QString program;
    QStringList arguments;
    QProcessEnvironment environment;
  };
  QList<QUrl> opened;
  QList<Start> started;
  bool openResult = true;
  bool startResult = true;
  QString startError = "boom";
};

} // namespace kvtest
