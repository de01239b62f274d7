// SPDX-License-Identifier: Apache-2.0
#include "main/second_instance.h"

#include <thread>

#include "main/instance_marker.h"
#include "model/navigation_target.h"
#include "main/service_warmup.h"
#include "window/window_messages.h"

namespace tavn::settings_shell {
namespace {

std::optional<InstanceSender> wait_for_window(const SecondInstanceSteps& steps) {
  const auto deadline = steps.now() + kWindowWait;
  std::optional<InstanceSender> window = steps.find_window();
  // The clock is checked before the sleep, so one more poll can run past the deadline: at 3990 ms
  // a 35 ms sleep and a last lookup still follow.
  while (!window && steps.now() < deadline) {
    steps.sleep(kWindowPoll);
    window = steps.find_window();
  }
  return window;
}

void hand_over(const InstanceSender& window, const std::optional<std::string>& page_request) {
  if (page_request) {
    // The two tests are independent; a request that passes neither sends nothing here, and the
    // window only comes to the front.
    if (settings_model::is_edit_phrase_target(*page_request)) window(CopyDataMessage{settings_window::kPhraseHandOver, *page_request});
    if (const auto index = settings_model::request_page_index(*page_request)) window(OpenPageMessage{*index});
  }
  // Sent last, so that the phrase or page message has gone out before the window is asked to come
  // forward.
  window(FrontMessage{});
}

}  // namespace

SecondInstanceSteps program_second_instance_steps() {
  return SecondInstanceSteps{
      [] { return find_settings_window(kInstanceMarker); },
      [] { return std::chrono::steady_clock::now(); },
      [](std::chrono::milliseconds wait) { std::this_thread::sleep_for(wait); },
      [] { warmup_status_request(); },
  };
}

int forward_to_running_instance(const std::optional<std::string>& page_request, const SecondInstanceSteps& steps) {
  if (const std::optional<InstanceSender> window = wait_for_window(steps)) hand_over(*window, page_request);
  // Reached with or without a window, and after the hand-over, so a slow service does not delay
  // the running window.
  steps.poke_service();
  return 0;
}

}  // namespace tavn::settings_shell
