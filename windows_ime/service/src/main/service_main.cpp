// SPDX-License-Identifier: Apache-2.0
// tavn_service: a developer mode chosen from the command line, or the per-user service.
#include <fmt/format.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "contract/contract_verification.h"
#include "crash_report/crash_queue.h"
#include "dirs/data_folders.h"
#include "dirs/install_dirs.h"
#include "dirs/runtime_dir.h"
#include "samples/render_samples.h"
#include "ime_core/platform/os_text.h"
#include "ime_core/platform/process.h"
#include "log/service_log.h"
#include "platform/named_mutex.h"
#include "platform/termination_signals.h"
#include "platform/window_system/file_dialog.h"
#include "platform/window_system/frames_folder.h"
#include "product/engine_identity.h"
#include "product/version.h"
#include "server/answers_in_flight.h"
#include "service_start/service_start.h"
#include "service_start/staging_sweep.h"
#include "shared_state/ui_post.h"
#include "threads/named_thread.h"
#include "ui/dpi.h"
#include "ui/ui_thread.h"

namespace tavn {
namespace {

constexpr std::string_view kVerifyOption = "--verify-core-contract";
constexpr std::string_view kIdentityOption = "--core-identity";
// A developer aid: every present of a window is written to this folder as a numbered picture.
constexpr std::string_view kUiFramesOption = "--ui-frames";
// A developer aid: each one is the answer of the next file dialog, in order, as if the user chose
// that file.
constexpr std::string_view kPickOption = "--pick";

constexpr std::string_view kServiceLock = "TavnType_Service_v1.lock";
// Far longer than a launcher's look at the lock, short enough that a second service leaves at once.
constexpr std::chrono::milliseconds kServiceLockWait{200};
constexpr std::string_view kStartLine = "启动 {}";
constexpr std::string_view kIdentityLine = "core {}";
constexpr std::string_view kLockFailedLine = "单实例互斥体创建失败：{}";
constexpr std::string_view kSecondInstanceLine = "已有服务实例在运行，本进程退出";
constexpr std::string_view kUiFailedLine = "候选窗创建失败：{}";
constexpr std::string_view kExitLine = "服务进程退出";
constexpr std::string_view kSignalThread = "tavn-signal";
// Long enough for an answer under load, short enough that a stuck action cannot hold the exit.
constexpr std::chrono::milliseconds kAnswersBeforeExit{2000};

bool has_argument(const std::vector<std::string_view>& args, std::string_view option) {
  for (std::string_view arg : args) {
    if (arg == option) return true;
  }
  return false;
}

// The exit code of a developer mode the command line names; none: run the service.
std::optional<int> run_developer_mode(const std::vector<std::string_view>& args) {
  if (args.size() >= 2 && args[1] == kVerifyOption) return run_contract_verification(args);
  if (has_argument(args, kIdentityOption)) {
    std::fputs((std::string(engine_identity_json()) + "\n").c_str(), stdout);
    return 0;
  }
  // A sample mode ends the process itself on a usage error or a failure.
  if (render_samples(args)) return 0;
  return std::nullopt;
}

// The single-instance lock, held until the process ends; none when another service holds it.
// A lock that cannot be made at all ends the process with code 1. A launcher that looks whether a
// service exists holds the lock shared for a moment: the take waits that out rather than end a
// service that is just starting.
std::optional<NamedMutexHold> take_service_lock() {
  const Result<std::filesystem::path> folder = resolve_runtime_dir();
  if (!folder) {
    report_error(fmt::format(fmt::runtime(kLockFailedLine), folder.error()));
    std::exit(1);
  }
  std::expected<NamedMutexHold, int> held = take_named_mutex(*folder / kServiceLock, kServiceLockWait);
  if (!held && held.error() == kNamedMutexTimedOut) return std::nullopt;
  if (!held) {
    report_error(fmt::format(fmt::runtime(kLockFailedLine), os_error_text(held.error())));
    std::exit(1);
  }
  return std::move(*held);
}

// Every value given after option, in command-line order.
std::vector<std::string_view> option_values(const std::vector<std::string_view>& args, std::string_view option) {
  std::vector<std::string_view> values;
  for (std::size_t i = 1; i + 1 < args.size(); ++i) {
    if (args[i] == option) values.push_back(args[++i]);
  }
  return values;
}

// The value after option, when the command line gives one.
std::optional<std::string_view> option_value(const std::vector<std::string_view>& args, std::string_view option) {
  const std::vector<std::string_view> values = option_values(args, option);
  if (values.empty()) return std::nullopt;
  return values.front();
}

int run_service(const std::vector<std::string_view>& args) {
  if (const auto frames = option_value(args, kUiFramesOption)) set_ui_frames_dir(std::string(*frames));
  for (std::string_view picked : option_values(args, kPickOption)) {
    script_file_dialog(std::vector<std::filesystem::path>{std::filesystem::path(std::string(picked))});
  }
  // Before any thread starts, so that every thread inherits the mask and only the waiter takes them.
  block_termination_signals();
  // The document decoder's pipe is written by the service: a decoder that has gone must be a
  // failed write, not the end of the service.
  ignore_broken_pipe_signal();
  const std::filesystem::path data = resolve_data_root();
  make_data_folders(data);
  direct_log_to_data_root(data);
  start_crash_records("service");
  write_log_line(LogLevel::Info, fmt::format(fmt::runtime(kStartLine), kServiceBuild));
  write_log_line(LogLevel::Info, fmt::format(fmt::runtime(kIdentityLine), engine_identity_json()));

  std::optional<NamedMutexHold> lock = take_service_lock();
  if (!lock) {
    write_log_line(LogLevel::Info, std::string(kSecondInstanceLine));
    return 0;
  }
  // What runs that ended midway left goes before the data is read; this run's own staging files
  // name a running process and stay.
  remove_stale_staging_files(service_staging_folders());

  // Before any window exists: placing windows beside other programs' carets needs real pixels.
  set_process_dpi_awareness();
  ServiceStartOptions start;
  start.crash_upload = true;
  RunningService service = start_service(std::move(start));
  std::shared_ptr<UiHandle> ui = service.context->ui;
  // A signal becomes the same quit as the Shutdown action; one taken before the UI window exists
  // is kept by the handle until it does.
  (void)start_named_thread(std::string(kSignalThread), [ui] {
    (void)wait_termination_signal();
    post_ui_quit(*ui);
  });
  if (const int code = ui_thread_main(ui, service.context->settings, service.sync); code != 0) {
    report_error(fmt::format(fmt::runtime(kUiFailedLine), os_text(code)));
  }

  shutdown_service(service);
  // A Shutdown posts the quit before its own answer is written: that answer, and any other
  // already being made, still goes out.
  (void)wait_for_answers(kAnswersBeforeExit);
  write_log_line(LogLevel::Info, std::string(kExitLine));
  lock.reset();
  // Workers may still run and no thread is joined: leave without running destructors under them.
  std::quick_exit(0);
}

}  // namespace
}  // namespace tavn

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv, argv + argc);
  if (std::optional<int> code = tavn::run_developer_mode(args)) return *code;
  return tavn::run_service(args);
}
