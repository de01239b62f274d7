// SPDX-License-Identifier: Apache-2.0
#include "window/job_drain.h"

#include <array>
#include <type_traits>
#include <utility>
#include <variant>

#include "platform/window_system/window_objects.h"
#include "platform/window_system/window_geometry.h"
#include "window/close_after_update.h"
#include "window/job_results.h"
#include "window/page_navigation.h"
#include "window/poll_timer.h"
#include "window/update_events.h"
#include "window/window_state_cell.h"

namespace tavn::settings_window {
namespace {

namespace ev = settings_control::job_event;

EventUse message_only(SettingsWindowState&, JobEvent&) { return EventUse::applied; }

using Handlers = std::array<JobEventHandler, settings_control::kJobEventKindCount>;

Handlers& handlers() {
  static Handlers table = [] {
    Handlers made;
    made[static_cast<std::size_t>(JobEventKind::Done)] = message_only;
    made[static_cast<std::size_t>(JobEventKind::UpdateChecked)] = on_update_checked;
    made[static_cast<std::size_t>(JobEventKind::UpdateApplied)] = on_update_applied;
    return made;
  }();
  return table;
}

}  // namespace

JobEventHandler register_job_event_handler(JobEventKind kind, JobEventHandler handler) {
  return std::exchange(handlers()[static_cast<std::size_t>(kind)], std::move(handler));
}

bool job_event_stale(const SettingsWindowState& state, const JobEvent& event) {
  const JobState& jobs = state.jobs;
  return std::visit(
      [&jobs](const auto& payload) {
        using P = std::decay_t<decltype(payload)>;
        if constexpr (std::is_same_v<P, ev::TranslationDone> || std::is_same_v<P, ev::RecognizedText>) {
          return payload.generation != jobs.translation_generation;
        } else if constexpr (std::is_same_v<P, ev::DocumentPages>) {
          return payload.document_sequence != jobs.document_sequence;
        } else if constexpr (std::is_same_v<P, ev::ScreenshotRecognized>) {
          return payload.request_id != jobs.screenshot_request;
        } else if constexpr (std::is_same_v<P, ev::OfflineEnabled>) {
          return payload.request != jobs.capture_request;
        } else {
          return false;
        }
      },
      event.payload);
}

EventUse apply_job_event(SettingsWindowState& state, JobEvent& event) {
  if (job_event_stale(state, event)) return EventUse::dropped;
  const JobEventHandler& handler = handlers()[static_cast<std::size_t>(event.kind())];
  if (!handler || handler(state, event) == EventUse::dropped) return EventUse::dropped;
  if (!event.message.empty()) state.toast_text = event.message;
  return EventUse::applied;
}

bool on_settings_tick(WindowHandle window) {
  std::vector<JobEvent> events = take_job_results();
  // An earlier WM_APP+7 took these results already.
  if (events.empty()) return false;
  bool close = false;
  {
    StateBorrow state = window_state_cell().borrow("WM_APP+7");
    // Without the state the events go unapplied.
    if (!state) return false;
    bool close_asked = false;
    for (JobEvent& event : events) {
      if (apply_job_event(*state.get(), event) == EventUse::applied && update_asks_to_close(event)) close_asked = true;
    }
    refresh_page(*state.get());
    set_poll_timer(*state.get());
    // Asked for and not possible now, the close is forgotten.
    close = close_asked && can_close_after_update(*state.get());
  }
  if (close && is_window_enabled(window)) {
    (void)destroy_window(window);
    return true;
  }
  return false;
}

}  // namespace tavn::settings_window
