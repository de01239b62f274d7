#pragma once
// The window thread's one cell around its SettingsWindowState. A handler that must run borrows it
// outright, and finding it held then is a fault in this program: a crash record names both
// holders and the program stops. A handler that may be skipped asks, and does without the state
// while another handler holds it.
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

class WindowStateCell {
 public:
  // For a handler that must run; name says who asks, for the crash record.
  StateBorrow borrow(std::string_view name, std::source_location where = std::source_location::current());
  // None while any hold is out.
  std::optional<StateBorrow> try_borrow();
  // None while a StateBorrow is out.
  std::optional<SharedStateView> try_shared();

  bool held() const { return exclusive_ || shared_count_ > 0; }
  bool present() const { return state_.has_value(); }

 private:
  friend class StateBorrow;
  friend class SharedStateView;
  std::optional<SettingsWindowState> state_;
  bool exclusive_ = false;
  int shared_count_ = 0;
  std::string holder_;
};

// The calling thread's cell.
WindowStateCell& window_state_cell();

// "settings window state borrowed by <asker> while <holder> holds it".
std::string borrow_conflict_text(std::string_view asker, std::string_view holder);

}  // namespace tavn::settings_window
