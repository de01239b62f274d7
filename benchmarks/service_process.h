// SPDX-License-Identifier: Apache-2.0
#pragma once
// tavn_service run as a program by the benchmarks, over the default packs: the process, the tail
// of its log file, and the data folder its starts share.
#include <signal.h>
#include <stdlib.h>

#include <charconv>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include "ime_core/platform/child_process.h"
#include "ipc/pipe_name.h"
#include "ipc_client/ipc_client.h"
#include "temp_dir/temp_dir.h"

namespace tavn::bench {

using namespace std::chrono_literals;
using ServiceClock = std::chrono::steady_clock;

inline constexpr std::string_view kLoadedLine = "zh 引擎装载完成，耗时 ";
// Far above any figure measured here: a start that takes this long has failed.
inline constexpr auto kStartLimit = 20s;
// The cold first start installs the pack and builds its caches.
inline constexpr auto kFirstStartLimit = 600s;

// One tavn_service process; killed and reaped on destruction unless it has already ended.
class ServiceProcess {
 public:
  // Started with the environment as it is now; its log lines on standard error go nowhere, as the
  // log file keeps them.
  static Result<ServiceProcess> start() {
    auto pid = spawn_quiet_process(TAVN_SERVICE, {});
    if (!pid) return fail(pid.error());
    return ServiceProcess(*pid);
  }

  ServiceProcess(ServiceProcess&& other) noexcept : pid_(std::exchange(other.pid_, -1)), exit_(other.exit_) {}
  ServiceProcess& operator=(ServiceProcess&&) = delete;
  ~ServiceProcess() {
    if (pid_ > 0 && !exit_) {
      (void)kill_child_process(pid_);
      (void)wait_child_process(pid_);
    }
  }

  // The exit, once the process has ended within limit; checked every 50 us.
  std::optional<ChildExit> exit_within(std::chrono::nanoseconds limit) {
    const auto deadline = ServiceClock::now() + limit;
    while (!exit_) {
      auto polled = poll_child_process(pid_);
      if (!polled) return std::nullopt;
      if (*polled) {
        exit_ = **polled;
        break;
      }
      if (ServiceClock::now() > deadline) return std::nullopt;
      std::this_thread::sleep_for(50us);
    }
    return exit_;
  }
  // SIGTERM, the service's own clean shutdown, awaited; killed when it does not end in time.
  bool stop() {
    if (exit_) return true;
    ::kill(static_cast<pid_t>(pid_), SIGTERM);
    auto ended = exit_within(kStartLimit);
    return ended && ended->signal == 0 && ended->code == 0;
  }
  bool running() { return !exit_within(0ns); }
  std::int64_t pid() const { return pid_; }

 private:
  explicit ServiceProcess(std::int64_t pid) : pid_(pid) {}
  std::int64_t pid_ = -1;
  std::optional<ChildExit> exit_;
};

// The log file's text written since a start, read from where it ended before that start.
class LogTail {
 public:
  explicit LogTail(std::filesystem::path file) : file_(std::move(file)) {
    std::error_code error;
    const auto size = std::filesystem::file_size(file_, error);
    from_ = error ? 0 : size;
  }
  std::string text() const {
    std::ifstream in(file_, std::ios::binary);
    if (!in) return {};
    in.seekg(static_cast<std::streamoff>(from_));
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The N of the first "zh 引擎装载完成，耗时 N ms" since the start; none before it is written.
  std::optional<long> zh_load_ms() const {
    const std::string written = text();
    const std::size_t at = written.find(kLoadedLine);
    if (at == std::string::npos) return std::nullopt;
    return number_at(written, at + kLoadedLine.size());
  }
  // The stamp of the first line since the start that holds message, in ms since the epoch (the
  // log's "[<seconds>.<ms>]").
  std::optional<long> stamp_ms(std::string_view message) const {
    const std::string written = text();
    const std::size_t at = written.find(message);
    if (at == std::string::npos) return std::nullopt;
    const std::size_t line = written.rfind('\n', at);
    const std::size_t open = line == std::string::npos ? 0 : line + 1;
    if (open >= written.size() || written[open] != '[') return std::nullopt;
    const std::size_t dot = written.find('.', open);
    auto seconds = number_at(written, open + 1);
    auto ms = dot == std::string::npos ? std::nullopt : number_at(written, dot + 1);
    if (!seconds || !ms) return std::nullopt;
    return *seconds * 1000 + *ms;
  }
  static std::optional<long> number_at(const std::string& text, std::size_t at) {
    if (at >= text.size()) return std::nullopt;
    long value = 0;
    auto [end, error] = std::from_chars(text.data() + at, text.data() + text.size(), value);
    if (error != std::errc() || end == text.data() + at) return std::nullopt;
    return value;
  }
  std::size_t count(std::string_view line) const {
    const std::string written = text();
    std::size_t found = 0;
    for (std::size_t at = written.find(line); at != std::string::npos; at = written.find(line, at + line.size())) {
      ++found;
    }
    return found;
  }
  // Waits until the zh load's line is written; its N.
  std::optional<long> await_zh_load(std::chrono::nanoseconds limit) const {
    const auto deadline = ServiceClock::now() + limit;
    for (;;) {
      if (auto ms = zh_load_ms()) return ms;
      if (ServiceClock::now() > deadline) return std::nullopt;
      std::this_thread::sleep_for(1ms);
    }
  }

 private:
  std::filesystem::path file_;
  std::uintmax_t from_ = 0;
};

// The data folder every start shares, the default packs installed into it by a first start that
// ran to its zh load and shut down; each start gets a runtime folder of its own under it.
struct WarmData {
  testdata::TempDir root;
  std::filesystem::path data = root.path() / "data";
  std::filesystem::path log = data / "logs" / "service.log";
  std::string error;
  int runtimes = 0;

  // The environment that places a new start: this data folder, the default packs, and a new,
  // private runtime folder; that folder's socket.
  std::filesystem::path place_next_start() {
    const std::filesystem::path runtime = root.path() / ("run" + std::to_string(runtimes++));
    std::filesystem::create_directories(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    ::setenv("TAVN_DATA_DIR", data.c_str(), 1);
    ::setenv("TAVN_PACK_DIR", TAVN_DEFAULT_PACK_DIR, 1);
    return pipe_socket_path(runtime);
  }
};

// Installs the default packs into the data folder with a first start that runs to its zh load and
// shuts down; the reason when it cannot.
inline std::optional<std::string> warm_up(WarmData& warm) {
  if (!std::filesystem::exists(std::filesystem::path(TAVN_DEFAULT_PACK_DIR) / "zh.imp")) {
    return std::string("no default packs in ") + TAVN_DEFAULT_PACK_DIR + ": run tools/build-data";
  }
  (void)warm.place_next_start();
  LogTail log(warm.log);
  auto first = ServiceProcess::start();
  if (!first) return first.error();
  if (!log.await_zh_load(kFirstStartLimit)) return std::string("the first start never loaded zh");
  if (!first->stop()) return std::string("the first start did not shut down cleanly");
  return std::nullopt;
}

inline WarmData& warm_data_once() {
  static WarmData warm;
  static const bool once = [] {
    if (auto failed = warm_up(warm)) warm.error = std::move(*failed);
    return true;
  }();
  (void)once;
  return warm;
}

// A client of the socket, retried until the service listens on it.
inline Result<IpcClient> connect_when_listening(const std::filesystem::path& socket, ServiceProcess& service) {
  const auto deadline = ServiceClock::now() + kStartLimit;
  for (;;) {
    auto client = IpcClient::connect(socket);
    if (client) return client;
    if (!service.running()) return fail("the service ended before it listened");
    if (ServiceClock::now() > deadline) return fail(client.error());
    std::this_thread::sleep_for(100us);
  }
}

}  // namespace tavn::bench
