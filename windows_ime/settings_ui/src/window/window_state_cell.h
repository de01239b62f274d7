// SPDX-License-Identifier: Apache-2.0
#pragma once
// The window thread's one cell around its SettingsWindowState. A handler that must run borrows it
// outright, and finding it held then is a fault in this program: a crash record names both
// holders and the program stops. A handler that may be skipped asks, and does without the state
// while another handler holds it. The cell lives until its thread ends: the thread's end tears a
// state still in it down, and a handler that reaches the cell after that is a fault as well.
#include <cstdint>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>

#include "window/window_state.h"

namespace tavn::settings_window {

class WindowStateCell;

// An exclusive hold of the cell; the state itself may be absent.
class StateBorrow {
 public:
  StateBorrow(StateBorrow&& other) noexcept;
  StateBorrow& operator=(StateBorrow&&) = delete;
  StateBorrow(const StateBorrow&) = delete;
  StateBorrow& operator=(const StateBorrow&) = delete;
  ~StateBorrow();

  // Null while the cell is empty.
  SettingsWindowState* get() const;
  SettingsWindowState* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  // The cell's slot, for installing and dropping a record.
  std::optional<SettingsWindowState>& slot() const;

 private:
  friend class WindowStateCell;
  explicit StateBorrow(WindowStateCell* cell) : cell_(cell) {}
  WindowStateCell* cell_;
};

// A read-only hold; several may be held together, none beside a StateBorrow.
class SharedStateView {
 public:
  SharedStateView(SharedStateView&& other) noexcept;
  SharedStateView& operator=(SharedStateView&&) = delete;
  SharedStateView(const SharedStateView&) = delete;
  SharedStateView& operator=(const SharedStateView&) = delete;
  ~SharedStateView();

  const SettingsWindowState* get() const;
  const SettingsWindowState* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }

 private:
  friend class WindowStateCell;
  explicit SharedStateView(WindowStateCell* cell) : cell_(cell) {}
  WindowStateCell* cell_;
};

// Where the cell is in its thread's life: not used yet, in use, or past the thread's end.
enum class SlotLife : std::uint8_t { not_initialized, alive, destroyed };

class WindowStateCell {
 public:
  WindowStateCell() = default;
  WindowStateCell(const WindowStateCell&) = delete;
  WindowStateCell& operator=(const WindowStateCell&) = delete;
  ~WindowStateCell() { end_of_thread(); }

  // For a handler that must run; name says who asks, for the crash record.
  StateBorrow borrow(std::string_view name, std::source_location where = std::source_location::current());
  // None while any hold is out.
  std::optional<StateBorrow> try_borrow(std::source_location where = std::source_location::current());
  // None while a StateBorrow is out.
  std::optional<SharedStateView> try_shared(std::source_location where = std::source_location::current());

  bool held() const { return exclusive_ || shared_count_ > 0; }
  bool present() const { return state_.has_value(); }
  SlotLife life() const { return life_; }

  // The thread-exit hook: marks the cell destroyed and tears a state still in it down. Only the
  // first call does anything.
  void end_of_thread();

 private:
  friend class StateBorrow;
  friend class SharedStateView;
  std::optional<SettingsWindowState> state_;
  bool exclusive_ = false;
  int shared_count_ = 0;
  std::string holder_;
  SlotLife life_ = SlotLife::not_initialized;

  // Every hold starts here: a cell past its thread's end is a fault; the first use marks it alive.
  void enter(std::string_view asker, std::source_location where);
};

// The calling thread's cell; its first use registers the thread-exit hook.
WindowStateCell& window_state_cell();

// "settings window state borrowed by <asker> while <holder> holds it".
std::string borrow_conflict_text(std::string_view asker, std::string_view holder);
// "settings window state used by <asker> after its thread ended".
std::string use_after_end_text(std::string_view asker);

}  // namespace tavn::settings_window
