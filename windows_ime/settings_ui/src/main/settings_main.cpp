// SPDX-License-Identifier: Apache-2.0
#include "main/settings_main.h"

#include <chrono>
#include <cstdio>
#include <future>
#include <memory>
#include <optional>
#include <string>

#include "dirs/runtime_dir.h"
#include "link/control_requests.h"
#include "link/service_connection.h"
#include "log/service_log.h"
#include "main/command_line.h"
#include "main/instance_listener.h"
#include "main/instance_marker.h"
#include "main/process_setup.h"
#include "main/second_instance.h"
#include "main/service_warmup.h"
#include "main/settings_notice_relay.h"
#include "main/single_instance.h"
#include "main/ui_script_road.h"
#include "render_cli/render_page_command.h"
#include "render_cli/render_page_options.h"
#include "update/update_jobs.h"
#include "window/settings_window_run.h"
#include "window/ui_script_run.h"

namespace tavn::settings_shell {
namespace {

constexpr std::string_view kPageOption = "--page";
constexpr std::string_view kWritingToolPage = "ai";
constexpr std::string_view kWindowExitPrefix = "设置中心退出：";
constexpr std::chrono::seconds kWarmupGrace{2};

// The writing tool opens in the service; no lock is taken and no window shown.
int open_writing_tool_road() {
  const auto opened = settings_link::open_writing_tool(settings_link::control_pipe_path());
  if (opened) return 0;
  report_error(opened.error());
  return 1;
}

// The ears of the shown window: later starts of the program and the service's notice. A window
// that cannot hear them still works; the log says why.
struct WindowEars {
  std::unique_ptr<InstanceListener> starts;
  std::unique_ptr<SettingsNoticeRelay> notices;

  void open(WindowHandle window) {
    if (auto listener = InstanceListener::open(window, kInstanceMarker)) {
      starts = std::move(*listener);
    } else {
      report_error(listener.error());
    }
    if (auto relay = SettingsNoticeRelay::open(window)) {
      notices = std::move(*relay);
    } else {
      report_error(relay.error());
    }
  }
};

// Takes the claim by value, so the lock is held through the window's whole run and is given up
// here, at a chosen point, rather than at the end of the function.
int first_instance_road(InstanceClaim claim, std::optional<std::string> page_request,
                        const std::optional<UiScriptRun>& script) {
  std::future<void> warmup = start_service_warmup();
  settings_update::install_update_jobs();
  WindowEars ears;
  // Starts out as success, so a run without a script passes the check at the end; only the
  // callback below can put an error in it.
  std::expected<void, std::string> played;
  const auto ran = settings_window::run_settings_window(
      std::move(page_request), kInstanceMarker, [&](WindowHandle window) {
        // The ears open before the script plays, so later starts and notices are already heard
        // while it runs.
        ears.open(window);
        if (script) played = settings_window::play_ui_script(window, script->commands, script->frames_dir);
      });
  // Closes both ears while the lock is still held. A start that then gets the lock as a new first
  // instance finds the notice socket already released and can bind its own.
  ears = WindowEars{};
  // Freed before the grace wait: a program started during those two seconds can become the first
  // instance instead of looking for a window that has closed.
  claim.lock.reset();
  // A window closed at once (a script's) leaves the service's first request its moment to finish.
  if (warmup.valid()) (void)warmup.wait_for(kWarmupGrace);
  // Both results are looked at only after the clean-up, so a failure leaves the ears and the lock
  // released too. The window's error goes first and hides a script's.
  if (!ran) {
    report_error(std::string(kWindowExitPrefix) + ran.error().text);
    return 1;
  }
  if (!played) {
    std::fprintf(stderr, "%s\n", played.error().c_str());
    return 1;
  }
  return 0;
}

}  // namespace

// The order of the checks matters. Both rendering roads return before the process set-up and the
// lock, so they can run beside an open settings window.
int settings_main(const std::vector<std::string>& args, const RenderPages& render) {
  if (has_option(args, kRenderOption)) return run_render_command(args, render, stdout, stderr);
  if (has_option(args, kRenderPageOption)) return run_render_page_command(args, stdout, stderr);
  set_up_settings_process();

  std::optional<UiScriptRun> script;
  if (has_option(args, kUiScriptOption)) {
    auto loaded = load_ui_script_run(args);
    if (!loaded) {
      std::fprintf(stderr, "%s\n", loaded.error().c_str());
      // A script that cannot be loaded ends the start with 2 before the lock is claimed; one that
      // fails while playing gives 1.
      return 2;
    }
    script = std::move(*loaded);
  }

  std::optional<std::string> page_request;
  if (const auto value = option_value(args, kPageOption)) page_request = std::string(*value);
  // A missing option compares unequal, so only the exact text "ai" turns off here, before the
  // claim, whether or not a settings window is running.
  if (page_request == kWritingToolPage) return open_writing_tool_road();

  InstanceClaim claim = claim_single_instance(runtime_dir(), kInstanceMarker);
  if (claim.role == InstanceRole::second) {
    // Only the page request is forwarded; a script loaded above is not played by a second
    // instance.
    return forward_to_running_instance(page_request, program_second_instance_steps());
  }
  return first_instance_road(std::move(claim), std::move(page_request), script);
}

}  // namespace tavn::settings_shell
