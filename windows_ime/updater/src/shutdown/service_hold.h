// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the updater keeps of the running service while it works: the pinned process and the
// service's lock file. Closed on every way out; a lock this updater took goes with its close.
#include <optional>

#include "platform/service_stop_os.h"

namespace tavn::updater {

struct ServiceHold {
  explicit ServiceHold(ServiceStopOs& os) : os(os) {}
  ServiceHold(const ServiceHold&) = delete;
  ServiceHold& operator=(const ServiceHold&) = delete;
  ~ServiceHold() {
    if (process) os.close_process(*process);
    if (lock) os.close_service_lock(*lock);
  }

  ServiceStopOs& os;
  ProcessId pid = 0;
  std::optional<OsHandle> process;
  std::optional<OsHandle> lock;
  bool owned = false;  // this updater has taken the lock: the service it belonged to has ended
};

// A connection to the service's socket, closed when it goes out of scope unless closed before.
class PipeConnection {
 public:
  PipeConnection(ServiceStopOs& os, OsHandle pipe) : os_(os), pipe_(pipe) {}
  PipeConnection(const PipeConnection&) = delete;
  PipeConnection& operator=(const PipeConnection&) = delete;
  ~PipeConnection() { close(); }
  OsHandle get() const { return *pipe_; }
  void close() {
    if (pipe_) os_.close_pipe(*pipe_);
    pipe_.reset();
  }

 private:
  ServiceStopOs& os_;
  std::optional<OsHandle> pipe_;
};

}  // namespace tavn::updater
