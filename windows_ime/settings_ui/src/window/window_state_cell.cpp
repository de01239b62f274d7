#include "window/window_state_cell.h"

#include <cstdlib>

#include "threads/panic.h"

namespace tavn::settings_window {

StateBorrow::StateBorrow(StateBorrow&& other) noexcept : cell_(std::exchange(other.cell_, nullptr)) {}

StateBorrow::~StateBorrow() {
  if (cell_ == nullptr) return;
  cell_->exclusive_ = false;
  cell_->holder_.clear();
}

SettingsWindowState* StateBorrow::get() const {
  return cell_ != nullptr && cell_->state_ ? &*cell_->state_ : nullptr;
}

std::optional<SettingsWindowState>& StateBorrow::slot() const { return cell_->state_; }

SharedStateView::SharedStateView(SharedStateView&& other) noexcept : cell_(std::exchange(other.cell_, nullptr)) {}

SharedStateView::~SharedStateView() {
  if (cell_ != nullptr) --cell_->shared_count_;
}

const SettingsWindowState* SharedStateView::get() const {
  return cell_ != nullptr && cell_->state_ ? &*cell_->state_ : nullptr;
}

std::string borrow_conflict_text(std::string_view asker, std::string_view holder) {
  return "settings window state borrowed by " + std::string(asker) + " while " + std::string(holder) + " holds it";
}

StateBorrow WindowStateCell::borrow(std::string_view name, std::source_location where) {
  if (held()) {
    // A handler kept the state across a call that dispatched messages: the window can no longer
    // trust what it holds.
    const std::string holder = exclusive_ ? holder_ : std::string("a reader");
    run_panic_hook(PanicInfo{where, borrow_conflict_text(name, holder), {}});
    std::abort();
  }
  exclusive_ = true;
  holder_ = std::string(name);
  return StateBorrow(this);
}

std::optional<StateBorrow> WindowStateCell::try_borrow() {
  if (held()) return std::nullopt;
  exclusive_ = true;
  holder_ = "a handler that may be skipped";
  return StateBorrow(this);
}

std::optional<SharedStateView> WindowStateCell::try_shared() {
  if (exclusive_) return std::nullopt;
  ++shared_count_;
  return SharedStateView(this);
}

WindowStateCell& window_state_cell() {
  thread_local WindowStateCell cell;
  return cell;
}

}  // namespace tavn::settings_window
