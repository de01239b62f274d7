// SPDX-License-Identifier: Apache-2.0
#include "platform/window_system/window_dwm.h"

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <utility>

#include "platform/window_system/scripted_failures.h"
#include "platform/window_system/window_objects.h"

namespace tavn {
namespace {

struct DwmRecord {
  std::map<std::uint32_t, std::vector<std::uint8_t>> attributes;
  std::optional<DwmMargins> margins;
};

struct DwmState {
  std::mutex mutex;
  std::map<WindowHandle, DwmRecord> windows;
};

std::atomic<bool> composition{true};

DwmState& dwm() {
  static DwmState* const kept = new DwmState;
  return *kept;
}

// Under the state's lock: the record of a live window, made on first use; a gone window's
// record is dropped.
DwmRecord* record_of(DwmState& state, WindowHandle window, bool make) {
  std::erase_if(state.windows, [](const auto& entry) { return !is_window(entry.first); });
  if (!is_window(window)) return nullptr;
  if (make) return &state.windows[window];
  const auto found = state.windows.find(window);
  return found == state.windows.end() ? nullptr : &found->second;
}

}  // namespace

bool dwm_set_window_attribute(WindowHandle window, std::uint32_t attribute, std::span<const std::uint8_t> value) {
  if (value.empty()) return false;
  DwmState& state = dwm();
  const std::lock_guard lock(state.mutex);
  DwmRecord* record = record_of(state, window, true);
  if (record == nullptr) return false;
  record->attributes[attribute].assign(value.begin(), value.end());
  return true;
}

std::optional<std::vector<std::uint8_t>> dwm_window_attribute(WindowHandle window, std::uint32_t attribute) {
  DwmState& state = dwm();
  const std::lock_guard lock(state.mutex);
  const DwmRecord* record = record_of(state, window, false);
  if (record == nullptr) return std::nullopt;
  const auto found = record->attributes.find(attribute);
  if (found == record->attributes.end()) return std::nullopt;
  return found->second;
}

bool dwm_extend_frame_into_client_area(WindowHandle window, DwmMargins margins) {
  DwmState& state = dwm();
  const std::lock_guard lock(state.mutex);
  DwmRecord* record = record_of(state, window, true);
  if (record == nullptr) return false;
  record->margins = margins;
  return true;
}

std::optional<DwmMargins> dwm_frame_margins(WindowHandle window) {
  DwmState& state = dwm();
  const std::lock_guard lock(state.mutex);
  const DwmRecord* record = record_of(state, window, false);
  return record == nullptr ? std::nullopt : record->margins;
}

HResult dwm_is_composition_enabled(bool* enabled) {
  if (const auto failure = window_system::take_scripted_failure(FailingCall::DwmComposition)) {
    return static_cast<HResult>(*failure);
  }
  if (enabled == nullptr) return kEInvalidArg;
  *enabled = composition.load();
  return kSOk;
}

bool dwm_composes() { return composition.load(); }

void set_dwm_composition(bool enabled) {
  if (composition.exchange(enabled) == enabled) return;
  for (const WindowHandle window : top_level_windows()) {
    (void)send_message_timeout(window, kWmDwmCompositionChanged, 0, 0, std::chrono::seconds(1));
  }
}

}  // namespace tavn
