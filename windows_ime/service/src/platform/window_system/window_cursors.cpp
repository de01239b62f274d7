// SPDX-License-Identifier: Apache-2.0
#include "platform/window_system/window_cursors.h"

#include <atomic>
#include <map>
#include <mutex>

#include "platform/window_system/icon_handles.h"

namespace tavn {
namespace {

std::uint64_t new_cursor_handle_value() {
  static constinit std::atomic<std::uint64_t> last{0};
  return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

// Names to handles and back; icons and cursors count apart, as their handles never mix, and
// icons count with the icons a module's pictures give (icon_handles.h).
class NamedHandles {
 public:
  explicit NamedHandles(std::uint64_t (*new_value)()) : new_value_(new_value) {}

  std::optional<std::uint64_t> load(std::string_view name) {
    if (name.empty()) return std::nullopt;
    const std::lock_guard lock(mutex_);
    const auto [entry, made] = by_name_.try_emplace(std::string(name), 0);
    if (made) {
      entry->second = new_value_();
      names_.emplace(entry->second, entry->first);
    }
    return entry->second;
  }

  std::optional<std::string> name_of(std::uint64_t value) {
    const std::lock_guard lock(mutex_);
    const auto found = names_.find(value);
    if (found == names_.end()) return std::nullopt;
    return found->second;
  }

 private:
  std::mutex mutex_;
  std::map<std::string, std::uint64_t, std::less<>> by_name_;
  std::map<std::uint64_t, std::string> names_;
  std::uint64_t (*new_value_)();
};

NamedHandles& icons() {
  static NamedHandles* const kept = new NamedHandles(&new_icon_handle_value);
  return *kept;
}

NamedHandles& cursors() {
  static NamedHandles* const kept = new NamedHandles(&new_cursor_handle_value);
  return *kept;
}

std::mutex cursor_mutex;
CursorHandle shown_cursor;

}  // namespace

std::optional<IconHandle> load_icon(std::string_view name) {
  const auto value = icons().load(name);
  if (!value) return std::nullopt;
  return IconHandle{*value};
}

std::optional<std::string> icon_name(IconHandle icon) { return icons().name_of(icon.value); }

std::optional<CursorHandle> load_cursor(std::string_view name) {
  const auto value = cursors().load(name);
  if (!value) return std::nullopt;
  return CursorHandle{*value};
}

std::optional<std::string> cursor_name(CursorHandle cursor) { return cursors().name_of(cursor.value); }

CursorHandle set_cursor(CursorHandle cursor) {
  const bool known = cursor.value == 0 || cursors().name_of(cursor.value).has_value();
  const std::lock_guard lock(cursor_mutex);
  const CursorHandle before = shown_cursor;
  if (known) shown_cursor = cursor;
  return before;
}

CursorHandle current_cursor() {
  const std::lock_guard lock(cursor_mutex);
  return shown_cursor;
}

}  // namespace tavn
