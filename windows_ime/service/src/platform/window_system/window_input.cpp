// SPDX-License-Identifier: Apache-2.0
#include "platform/window_system/window_input.h"

#include <charconv>
#include <cstdlib>
#include <mutex>
#include <string>

#include "platform/window_system/desktop_state.h"
#include "platform/window_system/low_level_hooks.h"
#include "platform/window_system/scripted_failures.h"
#include "platform/window_system/window_diagnostics.h"
#include "platform/window_system/window_clock.h"
#include "platform/window_system/window_focus.h"
#include "platform/window_system/window_geometry.h"
#include "platform/window_system/window_objects.h"

namespace tavn {

std::optional<WindowPoint> parse_pointer_position(std::string_view text) {
  const std::size_t comma = text.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  const auto number = [](std::string_view part) -> std::optional<std::int32_t> {
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
    if (error != std::errc{} || end != part.data() + part.size() || part.empty()) return std::nullopt;
    return value;
  };
  const auto x = number(text.substr(0, comma));
  const auto y = number(text.substr(comma + 1));
  if (!x || !y) return std::nullopt;
  return WindowPoint{*x, *y};
}

namespace window_system {

void forget_focus_of(WindowHandle window);

namespace {

inline constexpr std::intptr_t kMaActivateAndEat = 2;
inline constexpr std::intptr_t kMaNoActivateAndEat = 4;
inline constexpr std::uint32_t kLlkhfUp = 0x80;
inline constexpr std::uint32_t kLlkhfInjected = 0x10;
inline constexpr std::uint32_t kLlkhfExtended = 0x01;
inline constexpr std::uint32_t kLlkhfAltDown = 0x20;

struct Tracked {
  WindowHandle window;
  bool non_client = false;
};

struct InputState {
  std::mutex mutex;
  std::array<std::uint8_t, 256> keys{};  // 0x80 down, 0x01 toggled
  WindowPoint cursor;
  std::optional<WindowHandle> capture;
  std::optional<Tracked> tracked;
  struct Press {
    WindowHandle window;
    std::uint64_t time = 0;
    WindowPoint point;
  };
  std::optional<Press> last_press;
};

WindowPoint pointer_from_environment() {
  const char* value = std::getenv(kPointerVariable.data());
  if (value == nullptr || *value == '\0') return {};
  if (const auto point = parse_pointer_position(value)) return *point;
  report_window_system_diagnostic(std::string(kPointerVariable) + " \"" + value + "\": not x,y; the pointer starts at 0,0");
  return {};
}

InputState& input() {
  static auto* const state = [] {
    auto* made = new InputState;
    made->cursor = pointer_from_environment();
    return made;
  }();
  return *state;
}

std::uintptr_t mouse_keys() {
  InputState& s = input();
  std::lock_guard lock(s.mutex);
  return ((s.keys[kVkLButton] & 0x80) != 0 ? kMkLButton : 0) | ((s.keys[kVkRButton] & 0x80) != 0 ? kMkRButton : 0);
}

void set_key(std::uint32_t key, bool down) {
  InputState& s = input();
  std::lock_guard lock(s.mutex);
  std::uint8_t& k = s.keys[key & 0xFF];
  if (down && (k & 0x80) == 0) k ^= 0x01;
  k = static_cast<std::uint8_t>(down ? (k | 0x80) : (k & ~0x80));
}

bool key_is_down(std::uint32_t key) {
  InputState& s = input();
  std::lock_guard lock(s.mutex);
  return (s.keys[key & 0xFF] & 0x80) != 0;
}

// The window keys go to: the focus, else the active window.
std::optional<WindowHandle> key_target() {
  if (auto focus = get_focus()) return focus;
  return get_active_window();
}

// Where a key came from: the scan code and extended bit SendInput was given, or none for the
// keys injected by virtual key alone, whose lParam carries no scan code (other tests rely on it).
struct KeyScan {
  std::uint32_t scan = 0;
  bool extended = false;
};

void inject_key(std::uint32_t key, bool down, std::optional<KeyScan> scan = std::nullopt) {
  const bool was_down = key_is_down(key);
  const bool alt = key_is_down(kVkMenu) || key == kVkMenu;
  const bool system = alt && !key_is_down(kVkControl);
  const std::uint32_t message = system ? (down ? kWmSysKeyDown : kWmSysKeyUp) : (down ? kWmKeyDown : kWmKeyUp);
  // The context code: Alt is held once this key is applied, so Alt's own release has it clear.
  const bool alt_held_after = key == kVkMenu ? down : key_is_down(kVkMenu);
  const bool alt_context = system && alt_held_after;
  std::uint32_t hook_flags = kLlkhfInjected | (down ? 0U : kLlkhfUp);
  if (scan) hook_flags |= (scan->extended ? kLlkhfExtended : 0U) | (alt_held_after ? kLlkhfAltDown : 0U);
  KeyboardHookEvent event{key, scan ? scan->scan : 0U, hook_flags, static_cast<std::uint32_t>(window_clock_now())};
  if (run_low_level_hooks(HookKind::KeyboardLowLevel, message, reinterpret_cast<std::intptr_t>(&event))) return;
  set_key(key, down);
  const auto target = key_target();
  if (!target) return;
  // Repeat count 1; bit 30 the state before, bit 31 set for a release.
  std::uintptr_t bits = 1U | (was_down ? (1U << 30) : 0U) | (down ? 0U : (1U << 31));
  if (scan) {
    bits |= (static_cast<std::uintptr_t>(scan->scan & 0xFFU) << 16) | (scan->extended ? (1U << 24) : 0U) |
            (alt_context ? (1U << 29) : 0U);
  }
  (void)post_stamped(*target, message, key, static_cast<std::intptr_t>(bits));
}

struct MouseTarget {
  WindowHandle window;
  std::intptr_t hit = kHtClient;
};

std::optional<MouseTarget> mouse_target(WindowPoint point) {
  if (const auto capture = get_capture()) return MouseTarget{*capture, kHtClient};
  const auto hit = hit_test_point(point);
  if (!hit) return std::nullopt;
  return MouseTarget{hit->window, hit->hit};
}

// WM_MOUSELEAVE once for a tracked window the cursor left (or whose frame it left for the client
// area, or the other way round).
void leave_tracked(const std::optional<MouseTarget>& now) {
  std::optional<Tracked> left;
  {
    InputState& s = input();
    std::lock_guard lock(s.mutex);
    if (!s.tracked) return;
    const bool non_client = now && now->hit != kHtClient;
    if (now && now->window == s.tracked->window && non_client == s.tracked->non_client) return;
    left = s.tracked;
    s.tracked.reset();
  }
  (void)post_stamped(left->window, left->non_client ? kWmNcMouseLeave : kWmMouseLeave, 0, 0);
}

void post_mouse(const MouseTarget& target, std::uint32_t client_message, std::uint32_t frame_message,
                WindowPoint point, std::uintptr_t extra = 0) {
  if (target.hit == kHtClient) {
    const WindowPoint at = screen_to_client(target.window, point).value_or(point);
    (void)post_stamped(target.window, client_message, mouse_keys() | extra, make_point_lparam(at.x, at.y));
  } else if (frame_message != 0) {
    (void)post_stamped(target.window, frame_message, static_cast<std::uintptr_t>(target.hit),
                       make_point_lparam(point.x, point.y));
  }
}

// WM_MOUSEACTIVATE for a press on a window that is not active; answers whether the press still
// reaches the window.
bool activate_for_press(const MouseTarget& target, std::uint32_t press_message) {
  const auto root = get_root(target.window);
  if (!root || get_active_window() == root) return true;
  const std::intptr_t answer = send_message(target.window, kWmMouseActivate, root->value,
                                            static_cast<std::intptr_t>((target.hit & 0xFFFF) | (press_message << 16)));
  const bool takes_activation = (get_window_long(*root, WindowLong::ExStyle) & kWsExNoActivate) == 0;
  if ((answer == kMaActivate || answer == kMaActivateAndEat) && takes_activation) (void)set_active_window(*root);
  return answer != kMaActivateAndEat && answer != kMaNoActivateAndEat;
}

bool is_double_click(const MouseTarget& target, WindowPoint point) {
  const std::uint64_t now = window_clock_now();
  const bool wants = (window_class_style(target.window) & kCsDblClks) != 0;
  InputState& s = input();
  std::lock_guard lock(s.mutex);
  const bool twice = wants && s.last_press && s.last_press->window == target.window &&
                     now - s.last_press->time <= kDoubleClickMs && std::abs(s.last_press->point.x - point.x) <= 2 &&
                     std::abs(s.last_press->point.y - point.y) <= 2;
  if (twice) {
    s.last_press.reset();
  } else {
    s.last_press = InputState::Press{target.window, now, point};
  }
  return twice;
}

thread_local std::shared_ptr<const KeyTable> this_thread_keys;

}  // namespace

std::shared_ptr<const KeyTable> key_table_now() {
  InputState& s = input();
  std::lock_guard lock(s.mutex);
  return std::make_shared<const KeyTable>(s.keys);
}

void take_thread_key_table(const std::shared_ptr<const KeyTable>& keys) { this_thread_keys = keys; }
std::shared_ptr<const KeyTable> thread_key_table() { return this_thread_keys; }

void forget_input_state_of(WindowHandle window) {
  {
    InputState& s = input();
    std::lock_guard lock(s.mutex);
    if (s.capture == window) s.capture.reset();
    if (s.tracked && s.tracked->window == window) s.tracked.reset();
    if (s.last_press && s.last_press->window == window) s.last_press.reset();
  }
  forget_focus_of(window);
}

}  // namespace window_system

using namespace window_system;

void key_down(std::uint32_t virtual_key) { inject_key(virtual_key, true); }
void key_up(std::uint32_t virtual_key) { inject_key(virtual_key, false); }

void key_stroke(std::uint32_t virtual_key, std::uint32_t scan, bool extended, bool down) {
  inject_key(virtual_key, down, KeyScan{scan, extended});
}

void press_key(std::uint32_t virtual_key) {
  key_down(virtual_key);
  key_up(virtual_key);
}

void type_text(std::u16string_view text) {
  const auto target = key_target();
  if (!target) return;
  for (const char16_t unit : text) (void)post_stamped(*target, kWmChar, unit, 1);
}

void move_mouse(WindowPoint point) {
  MouseHookEvent event{point, 0, 0, static_cast<std::uint32_t>(window_clock_now())};
  if (run_low_level_hooks(HookKind::MouseLowLevel, kWmMouseMove, reinterpret_cast<std::intptr_t>(&event))) return;
  set_cursor_position(point);
  const auto target = mouse_target(point);
  leave_tracked(target);
  if (target) post_mouse(*target, kWmMouseMove, kWmNcMouseMove, point);
}

void mouse_down(MouseButton button) {
  const WindowPoint point = cursor_position();
  const bool left = button == MouseButton::Left;
  const std::uint32_t client_message = left ? kWmLButtonDown : kWmRButtonDown;
  MouseHookEvent event{point, 0, 0, static_cast<std::uint32_t>(window_clock_now())};
  if (run_low_level_hooks(HookKind::MouseLowLevel, client_message, reinterpret_cast<std::intptr_t>(&event))) return;
  set_key(left ? kVkLButton : kVkRButton, true);
  const auto target = mouse_target(point);
  if (!target) return;
  if (!get_capture() && !activate_for_press(*target, client_message)) return;
  if (left && target->hit == kHtClient && is_double_click(*target, point)) {
    post_mouse(*target, kWmLButtonDblClk, 0, point);
    return;
  }
  post_mouse(*target, client_message, left ? kWmNcLButtonDown : 0, point);
}

void mouse_up(MouseButton button) {
  const WindowPoint point = cursor_position();
  const bool left = button == MouseButton::Left;
  const std::uint32_t client_message = left ? kWmLButtonUp : kWmRButtonUp;
  MouseHookEvent event{point, 0, 0, static_cast<std::uint32_t>(window_clock_now())};
  if (run_low_level_hooks(HookKind::MouseLowLevel, client_message, reinterpret_cast<std::intptr_t>(&event))) return;
  set_key(left ? kVkLButton : kVkRButton, false);
  const auto target = mouse_target(point);
  if (target) post_mouse(*target, client_message, left ? kWmNcLButtonUp : 0, point);
}

void click(WindowPoint point, MouseButton button) {
  move_mouse(point);
  mouse_down(button);
  mouse_up(button);
}

namespace {

// What either wheel gives: the hooks see it first, then the window under the cursor.
void turn_wheel(std::uint32_t message, std::int32_t delta) {
  const WindowPoint point = cursor_position();
  MouseHookEvent event{point, static_cast<std::uint32_t>(delta) << 16, 0, static_cast<std::uint32_t>(window_clock_now())};
  if (run_low_level_hooks(HookKind::MouseLowLevel, message, reinterpret_cast<std::intptr_t>(&event))) return;
  const auto hit = hit_test_point(point);
  if (!hit) return;
  const auto wparam = (static_cast<std::uintptr_t>(static_cast<std::uint16_t>(delta)) << 16) | mouse_keys();
  (void)post_stamped(hit->window, message, wparam, make_point_lparam(point.x, point.y));
}

}  // namespace

void wheel(std::int32_t delta) { turn_wheel(kWmMouseWheel, delta); }
void horizontal_wheel(std::int32_t delta) { turn_wheel(kWmMouseHWheel, delta); }

WindowPoint cursor_position() {
  InputState& s = input();
  std::lock_guard lock(s.mutex);
  return s.cursor;
}

std::optional<WindowPoint> get_cursor_pos() {
  if (const auto failure = window_system::take_scripted_failure(FailingCall::CursorPos)) {
    set_last_error(*failure);
    return std::nullopt;
  }
  return cursor_position();
}

void set_cursor_position(WindowPoint point) {
  InputState& s = input();
  std::lock_guard lock(s.mutex);
  s.cursor = point;
}

std::optional<WindowHandle> set_capture(WindowHandle window) {
  if (!is_window(window)) return std::nullopt;
  std::optional<WindowHandle> previous;
  {
    InputState& s = input();
    std::lock_guard lock(s.mutex);
    previous = s.capture;
    s.capture = window;
  }
  if (previous && *previous != window) (void)send_message(*previous, kWmCaptureChanged, 0, static_cast<std::intptr_t>(window.value));
  return previous;
}

bool release_capture() {
  std::optional<WindowHandle> previous;
  {
    InputState& s = input();
    std::lock_guard lock(s.mutex);
    previous = s.capture;
    s.capture.reset();
  }
  if (previous) (void)send_message(*previous, kWmCaptureChanged, 0, 0);
  return true;
}

std::optional<WindowHandle> get_capture() {
  InputState& s = input();
  std::lock_guard lock(s.mutex);
  return s.capture;
}

bool track_mouse_event(std::uint32_t flags, WindowHandle window) {
  if (!is_window(window)) return false;
  InputState& s = input();
  std::lock_guard lock(s.mutex);
  const bool non_client = (flags & kTmeNonClient) != 0;
  if ((flags & kTmeCancel) != 0) {
    if (s.tracked && s.tracked->window == window && s.tracked->non_client == non_client) s.tracked.reset();
    return true;
  }
  if ((flags & kTmeLeave) != 0) s.tracked = Tracked{window, non_client};
  return true;
}

std::int16_t get_key_state(std::uint32_t virtual_key) {
  // As of the last input message this thread took; before any, the keys as they are.
  std::uint8_t k = 0;
  if (const auto keys = thread_key_table()) {
    k = (*keys)[virtual_key & 0xFF];
  } else {
    InputState& s = input();
    std::lock_guard lock(s.mutex);
    k = s.keys[virtual_key & 0xFF];
  }
  return static_cast<std::int16_t>(((k & 0x80) != 0 ? 0x8000 : 0) | (k & 0x01));
}

std::int16_t get_async_key_state(std::uint32_t virtual_key) {
  InputState& s = input();
  std::lock_guard lock(s.mutex);
  return static_cast<std::int16_t>((s.keys[virtual_key & 0xFF] & 0x80) != 0 ? 0x8000 : 0);
}

std::array<std::uint8_t, 256> get_keyboard_state() {
  if (const auto keys = thread_key_table()) return *keys;
  InputState& s = input();
  std::lock_guard lock(s.mutex);
  return s.keys;
}

bool set_keyboard_state(const std::array<std::uint8_t, 256>& keys) {
  take_thread_key_table(std::make_shared<const KeyTable>(keys));
  return true;
}

void reset_key_state() {
  InputState& s = input();
  std::lock_guard lock(s.mutex);
  s.keys.fill(0);
  s.last_press.reset();
  this_thread_keys.reset();
}

}  // namespace tavn
