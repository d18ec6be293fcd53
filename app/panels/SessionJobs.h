// The window's side of the instrument session: a job whose result is shown
// on the window's thread.
#pragma once

#include "app/protocol/InstrumentSession.h"

#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <utility>

namespace kv {

// Runs `read(api)` as a job of the session and then `show(result)` on the
// thread of `receiver`: at once when the job ran there (under a Hold, or with
// the session stopped), else queued behind what that thread has to do. The
// receiver must outlive the session's thread.
template <class Read, class Show>
void postThen(InstrumentSession &session, QObject *receiver, Read read, Show show) {
  session.post([receiver, read = std::move(read), show = std::move(show)](ApiSystem &api) mutable {
    auto result = read(api);
    if (QThread::currentThread() == receiver->thread()) {
      show(result);
      return;
    }
    QMetaObject::invokeMethod(
        receiver, [show = std::move(show), result = std::move(result)]() mutable { show(result); },
        Qt::QueuedConnection);
  });
}

} // namespace kv
