// SPDX-License-Identifier: Apache-2.0
// TranslateMessage and IsDialogMessageW: the characters the keys of a US layout type, and the
// keyboard navigation of a window that holds controls.
#include <algorithm>

#include "platform/window_system/desktop_state.h"
#include "platform/window_system/window_controls.h"
#include "platform/window_system/window_focus.h"
#include "platform/window_system/window_input.h"
#include "platform/window_system/window_objects.h"

namespace tavn {
namespace {

inline constexpr std::uintptr_t kIdOk = 1;
inline constexpr std::uintptr_t kIdCancel = 2;

std::optional<char16_t> typed_character(std::uint32_t key) {
  const bool shift = (get_key_state(kVkShift) & 0x8000) != 0;
  const bool caps = (get_key_state(0x14) & 0x0001) != 0;  // VK_CAPITAL toggled
  if (key >= 'A' && key <= 'Z') return static_cast<char16_t>(shift != caps ? key : key + 32);
  if (key >= '0' && key <= '9') {
    constexpr char16_t kShifted[] = u")!@#$%^&*(";
    return shift ? kShifted[key - '0'] : static_cast<char16_t>(key);
  }
  switch (key) {
    case kVkSpace:
      return u' ';
    case kVkReturn:
      return u'\r';
    case kVkBack:
      return u'\b';
    case kVkTab:
      return u'\t';
    case kVkEscape:
      return u'\x1b';
    case 0xBA:
      return shift ? u':' : u';';
    case 0xBB:
      return shift ? u'+' : u'=';
    case 0xBC:
      return shift ? u'<' : u',';
    case 0xBD:
      return shift ? u'_' : u'-';
    case 0xBE:
      return shift ? u'>' : u'.';
    case 0xBF:
      return shift ? u'?' : u'/';
    case 0xDE:
      return shift ? u'"' : u'\'';
    default:
      return std::nullopt;
  }
}

// Visible, enabled WS_TABSTOP windows inside parent in creation order, a child's own children
// right after it; a hidden or disabled child hides its children too.
void collect_tab_stops(WindowHandle parent, std::vector<WindowHandle>& stops) {
  std::vector<WindowHandle> children = child_windows(parent);
  // Children are kept top first; tab order is creation order, the bottom of the z-order first.
  std::reverse(children.begin(), children.end());
  for (const WindowHandle child : children) {
    const auto style = static_cast<std::uint32_t>(get_window_long(child, WindowLong::Style));
    if ((style & kWsVisible) == 0 || (style & kWsDisabled) != 0) continue;
    if ((style & kWsTabStop) != 0) stops.push_back(child);
    collect_tab_stops(child, stops);
  }
}

std::vector<WindowHandle> tab_stops(WindowHandle dialog) {
  std::vector<WindowHandle> stops;
  collect_tab_stops(dialog, stops);
  return stops;
}

// A multi-line edit with ES_WANTRETURN takes Enter as a line break instead of the default button.
bool focus_wants_return() {
  const auto focus = get_focus();
  if (!focus || window_class_name(*focus) != kEditClass) return false;
  const auto style = static_cast<std::uint32_t>(get_window_long(*focus, WindowLong::Style));
  return (style & kEsMultiline) != 0 && (style & kEsWantReturn) != 0;
}

// WM_GETDLGCODE of the focused control, asked with the key and the message as Win32 asks it.
std::intptr_t focus_dialog_code(const WindowMessage& message) {
  const auto focus = get_focus();
  if (!focus) return 0;
  return send_message(*focus, kWmGetDlgCode, message.wparam, reinterpret_cast<std::intptr_t>(&message));
}

}  // namespace

bool translate_message(const WindowMessage& message) {
  if (message.message != kWmKeyDown && message.message != kWmSysKeyDown) return false;
  if ((get_key_state(kVkControl) & 0x8000) != 0) return false;
  const auto character = typed_character(static_cast<std::uint32_t>(message.wparam));
  if (!character) return false;
  // The character carries the key state of the key that typed it; with Alt held it is a system
  // character (Alt+Space asks for the window menu).
  const std::uint32_t kind = message.message == kWmSysKeyDown ? kWmSysChar : kWmChar;
  return window_system::post_stamped(message.window, kind, *character, message.lparam,
                                     window_system::thread_key_table(), true);
}

bool is_dialog_message(WindowHandle dialog, const WindowMessage& message) {
  if (message.window != dialog && get_root(message.window) != dialog) return false;
  if (message.message != kWmKeyDown) return false;
  switch (message.wparam) {
    case kVkTab: {
      if ((focus_dialog_code(message) & (kDlgcWantTab | kDlgcWantAllKeys)) != 0) return false;
      const std::vector<WindowHandle> stops = tab_stops(dialog);
      if (stops.empty()) return true;
      const auto focus = get_focus();
      auto at = focus ? std::find(stops.begin(), stops.end(), *focus) : stops.end();
      const bool back = (get_key_state(kVkShift) & 0x8000) != 0;
      if (at == stops.end()) {
        at = back ? stops.end() - 1 : stops.begin();
      } else if (back) {
        at = at == stops.begin() ? stops.end() - 1 : at - 1;
      } else {
        at = at + 1 == stops.end() ? stops.begin() : at + 1;
      }
      (void)set_focus(*at);
      return true;
    }
    case kVkReturn:
      if (focus_wants_return()) return false;
      if ((focus_dialog_code(message) & kDlgcWantAllKeys) != 0) return false;
      (void)send_message(dialog, kWmCommand, kIdOk, 0);
      return true;
    case kVkEscape:
      (void)send_message(dialog, kWmCommand, kIdCancel, 0);
      return true;
    default:
      return false;
  }
}

}  // namespace tavn
