// SPDX-License-Identifier: Apache-2.0
#include <utility>

#include "platform/window_system/ole_drag_drop.h"
#include "platform/window_system/window_brushes.h"
#include "window/window_state.h"

namespace tavn::settings_window {

OwnedFont& OwnedFont::operator=(OwnedFont&& other) noexcept {
  if (this != &other) {
    reset();
    font_ = std::exchange(other.font_, FontHandle{});
  }
  return *this;
}

void OwnedFont::reset() {
  if (valid()) (void)delete_font(std::exchange(font_, FontHandle{}));
}

OwnedBrush& OwnedBrush::operator=(OwnedBrush&& other) noexcept {
  if (this != &other) {
    reset();
    brush_ = std::exchange(other.brush_, 0);
  }
  return *this;
}

void OwnedBrush::reset() {
  if (valid()) (void)delete_brush(std::exchange(brush_, 0));
}

DropTargetRecord::DropTargetRecord(DropTargetRecord&& other) noexcept
    : registered_(std::exchange(other.registered_, false)), window_(other.window_) {}

DropTargetRecord& DropTargetRecord::operator=(DropTargetRecord&& other) noexcept {
  if (this != &other) {
    revoke();
    registered_ = std::exchange(other.registered_, false);
    window_ = other.window_;
  }
  return *this;
}

void DropTargetRecord::record(WindowHandle window) {
  registered_ = true;
  window_ = window;
}

std::optional<WindowHandle> DropTargetRecord::take() {
  if (!std::exchange(registered_, false)) return std::nullopt;
  return window_;
}

void DropTargetRecord::revoke() {
  const auto window = take();
  if (!window) return;
  (void)revoke_drag_drop(*window);
  ole_uninitialize();
}

}  // namespace tavn::settings_window
