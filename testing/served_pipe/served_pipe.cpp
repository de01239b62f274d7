// SPDX-License-Identifier: Apache-2.0
#include "served_pipe/served_pipe.h"

#include <thread>

#include "ipc_client/ipc_client.h"

namespace tavn::testdata {
namespace {

using namespace std::chrono_literals;

// Tests the condition before the clock, so even a zero limit checks it once, and checks once more
// after the deadline to catch a change during the last sleep.
template <class Done>
bool within(std::chrono::milliseconds limit, Done done) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return done();
    std::this_thread::sleep_for(2ms);
  }
  return true;
}

}  // namespace

// An existing folder is accepted, and its permissions are replaced, not added to: only the owner's
// remain.
std::filesystem::path make_private_runtime_folder(const std::filesystem::path& folder) {
  std::filesystem::path runtime = folder / "run";
  std::filesystem::create_directories(runtime);
  std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
  return runtime;
}

bool ServedPipe::start(const std::filesystem::path& pipe, const std::shared_ptr<ServiceContext>& context,
                       PipeServerOptions options) {
  (void)stop();
  pipe_ = pipe;
  context_ = context;
  stop_ = start_pipe_server(pipe, context, std::move(options));
  // A false result does not undo the start: stop() is still needed.
  return within(5s, [&] { return std::filesystem::exists(pipe_); });
}

bool ServedPipe::stop(std::chrono::milliseconds limit) {
  if (!stop_) return true;
  // The flag must be up before the waking client connects, or the loop could take that client and
  // go on to wait for another.
  stop_->store(true);
  stop_.reset();
  // The limit applies to this wait and again to the one below, so a stop can take up to twice as
  // long.
  if (auto waker = IpcClient::connect(pipe_)) (void)waker->ended_within(limit);
  // The caller holds the one reference left once every server thread has ended.
  return within(limit, [&] { return context_.use_count() <= 1; });
}

}  // namespace tavn::testdata
