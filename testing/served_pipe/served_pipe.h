// SPDX-License-Identifier: Apache-2.0
#pragma once
// The real socket server over a test's service context, in a private runtime folder, stopped so
// that no server thread outlives the test (and its log).
#include <chrono>
#include <filesystem>
#include <memory>

#include "server/server.h"

namespace tavn {
struct ServiceContext;
}

namespace tavn::testdata {

// folder/run, made private to its owner as the server demands.
std::filesystem::path make_private_runtime_folder(const std::filesystem::path& folder);

class ServedPipe {
 public:
  ServedPipe() = default;
  ServedPipe(const ServedPipe&) = delete;
  ServedPipe& operator=(const ServedPipe&) = delete;
  ~ServedPipe() { (void)stop(); }

  // Serves context on pipe and waits until the socket file exists, which it does once the server
  // listens. False when it never came.
  bool start(const std::filesystem::path& pipe, const std::shared_ptr<ServiceContext>& context,
             PipeServerOptions options = {});
  // Sets the stop flag, wakes the accept loop with one more client and waits until every server
  // thread has let the context go. False when one still holds it after limit; true when nothing
  // was served.
  bool stop(std::chrono::milliseconds limit = std::chrono::seconds(10));
  bool serving() const { return stop_ != nullptr; }
  // Only the flag: the loop stops when its next client comes.
  void set_stop_flag() {
    if (stop_) stop_->store(true);
  }

 private:
  std::filesystem::path pipe_;
  std::weak_ptr<ServiceContext> context_;
  StopFlag stop_;
};

}  // namespace tavn::testdata
