// SPDX-License-Identifier: Apache-2.0
#include "window/window_state_cell.h"

#include <cstdlib>
#include <utility>

#include "threads/panic.h"
#include "window/window_state_teardown.h"

namespace tavn::settings_window {
namespace {

// A fault of this program that leaves the window nothing to trust: the crash record, then the end.
[[noreturn]] void state_fault(std::source_location where, std::string message) {
  run_panic_hook(PanicInfo{where, std::move(message), {}});
  std::abort();
}

}  // namespace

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

std::string use_after_end_text(std::string_view asker) {
  return "settings window state used by " + std::string(asker) + " after its thread ended";
}

void WindowStateCell::enter(std::string_view asker, std::source_location where) {
  // The window is destroyed before its thread ends, so nothing should get here after the end.
  if (life_ == SlotLife::destroyed) state_fault(where, use_after_end_text(asker));
  life_ = SlotLife::alive;
}

StateBorrow WindowStateCell::borrow(std::string_view name, std::source_location where) {
  enter(name, where);
  if (held()) {
    // A handler kept the state across a call that dispatched messages: the window can no longer
    // trust what it holds.
    const std::string holder = exclusive_ ? holder_ : std::string("a reader");
    state_fault(where, borrow_conflict_text(name, holder));
  }
  exclusive_ = true;
  holder_ = std::string(name);
  return StateBorrow(this);
}

std::optional<StateBorrow> WindowStateCell::try_borrow(std::source_location where) {
  enter("a handler that may be skipped", where);
  if (held()) return std::nullopt;
  exclusive_ = true;
  holder_ = "a handler that may be skipped";
  return StateBorrow(this);
}

std::optional<SharedStateView> WindowStateCell::try_shared(std::source_location where) {
  enter("a reader", where);
  if (exclusive_) return std::nullopt;
  ++shared_count_;
  return SharedStateView(this);
}

void WindowStateCell::end_of_thread() {
  if (std::exchange(life_, SlotLife::destroyed) == SlotLife::destroyed) return;
  if (state_) {
    window_state_teardown(*state_);
    state_.reset();
  }
  // Nothing of the cell stays on the heap once its thread is gone.
  std::string().swap(holder_);
}

namespace {

// The thread's cell is never destroyed itself, only ended: a handler that runs later in the
// thread's exit (another thread-local's destructor) still finds it, marked destroyed.
union CellStorage {
  CellStorage() : cell() {}
  ~CellStorage() {}
  WindowStateCell cell;
};

struct ThreadCell {
  CellStorage storage;
  ~ThreadCell() { storage.cell.end_of_thread(); }
};

}  // namespace

WindowStateCell& window_state_cell() {
  thread_local ThreadCell thread_cell;
  return thread_cell.storage.cell;
}

}  // namespace tavn::settings_window
