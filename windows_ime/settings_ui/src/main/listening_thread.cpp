// SPDX-License-Identifier: Apache-2.0
#include "main/listening_thread.h"

#include <utility>

namespace tavn::settings_shell {

// stopping_ is declared before thread_, so it is already initialised when the new thread first
// reads it; listen lives in the thread's own closure.
ListeningThread::ListeningThread(ListenOnce listen_once)
    : thread_([this, listen = std::move(listen_once)] {
        while (!stopping_) {
          if (!listen(kListenStopCheck)) return;
        }
      }) {}

ListeningThread::~ListeningThread() {
  stopping_ = true;
  if (thread_.joinable()) thread_.join();
}

}  // namespace tavn::settings_shell
