#include "window/settings_drop_target.h"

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

}  // namespace tavn::settings_window
