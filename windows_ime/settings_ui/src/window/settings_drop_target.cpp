// SPDX-License-Identifier: Apache-2.0
#include "window/settings_drop_target.h"

#include "platform/window_system/dropped_files.h"
#include "window/file_drop.h"

namespace tavn::settings_window {
namespace {

std::atomic<std::uint64_t> live{0};

}  // namespace

SettingsDropTarget* SettingsDropTarget::create(WindowHandle window) {
  ++live;
  return new SettingsDropTarget(window);
}

std::uint32_t SettingsDropTarget::add_ref() { return ++references_; }

std::uint32_t SettingsDropTarget::release() {
  const std::uint32_t left = --references_;
  if (left == 0) {
    --live;
    delete this;
  }
  return left;
}

std::uint64_t SettingsDropTarget::live_targets() { return live.load(); }

HResult SettingsDropTarget::drag_enter(const DragDataObject* data, std::uint32_t, WindowPoint screen,
                                       std::uint32_t* effect) {
  has_files_ = data != nullptr && data->query_get_data(kCfHdrop) == kSOk;
  (void)evaluate_drop(*this, screen, effect == nullptr ? 0 : *effect, effect);
  return kSOk;
}

HResult SettingsDropTarget::drag_over(std::uint32_t, WindowPoint screen, std::uint32_t* effect) {
  (void)evaluate_drop(*this, screen, effect == nullptr ? 0 : *effect, effect);
  return kSOk;
}

HResult SettingsDropTarget::drag_leave() {
  has_files_ = false;
  clear_drop_highlight(window_);
  return kSOk;
}

HResult SettingsDropTarget::drop(const DragDataObject* data, std::uint32_t, WindowPoint screen, std::uint32_t* effect) {
  const DropEvaluation evaluation = evaluate_drop(*this, screen, effect == nullptr ? 0 : *effect, effect);
  has_files_ = false;
  clear_drop_highlight(window_);
  if (data == nullptr || !evaluation.taken) return kSOk;
  std::expected<DropMedium, HResult> medium = data->get_data(kCfHdrop);
  if (!medium) return medium.error();
  std::vector<std::filesystem::path> paths = collect_dropped_paths(medium->hdrop);
  release_stg_medium(*medium);
  handle_dropped_files(window_, evaluation, std::move(paths));
  return kSOk;
}

}  // namespace tavn::settings_window
