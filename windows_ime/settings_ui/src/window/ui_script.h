// SPDX-License-Identifier: Apache-2.0
#pragma once
// The developer run's script (tavn_settings --ui-script FILE): one command a line that the run
// plays against the real window on the headless window system. Blank lines and lines that begin
// with '#' are skipped. Coordinates are client pixels and, like the mouse messages that carry
// them, signed 16-bit.
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tavn::settings_window {

// Modifier bits of a key command.
inline constexpr std::uint32_t kUiCtrl = 1;
inline constexpr std::uint32_t kUiShift = 2;
inline constexpr std::uint32_t kUiAlt = 4;
inline constexpr std::uint32_t kUiWin = 8;

// key NAME [+mods]: a letter, a digit, F1..F12 or a named key (Tab, Enter, Esc, Space, Backspace,
// Delete, Insert, Home, End, PageUp, PageDown, Left, Up, Right, Down), any case; modifiers ctrl,
// shift, alt and win joined by '+' ("+ctrl+shift"), each at most once.
struct UiKey {
  std::uint32_t virtual_key = 0;
  std::uint32_t modifiers = 0;
  friend bool operator==(const UiKey&, const UiKey&) = default;
};
// text "…": typed as characters; \" \\ \n \t are the only escapes; not empty, valid UTF-8.
struct UiText {
  std::string text;
  friend bool operator==(const UiText&, const UiText&) = default;
};
struct UiClick {
  std::int32_t x = 0;
  std::int32_t y = 0;
  friend bool operator==(const UiClick&, const UiClick&) = default;
};
struct UiDrag {
  std::int32_t from_x = 0;
  std::int32_t from_y = 0;
  std::int32_t to_x = 0;
  std::int32_t to_y = 0;
  friend bool operator==(const UiDrag&, const UiDrag&) = default;
};
// wheel X Y N: N notches, positive away from the user; not 0, and N × 120 fits the message.
struct UiWheel {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t notches = 0;
  friend bool operator==(const UiWheel&, const UiWheel&) = default;
};
// advance MS: the clock moves on, timers fire.
struct UiAdvance {
  std::uint32_t milliseconds = 0;
  friend bool operator==(const UiAdvance&, const UiAdvance&) = default;
};
// resize W H: the client size, 1 to 32767 each.
struct UiResize {
  std::int32_t width = 0;
  std::int32_t height = 0;
  friend bool operator==(const UiResize&, const UiResize&) = default;
};
// dpi N: 1 to 65535.
struct UiDpi {
  std::uint32_t dpi = 0;
  friend bool operator==(const UiDpi&, const UiDpi&) = default;
};
// frame NAME: NAME.png of the presented frame; letters, digits, '_', '-' and '.', not beginning
// with '.', at most 64.
struct UiFrame {
  std::string name;
  friend bool operator==(const UiFrame&, const UiFrame&) = default;
};

// drop X Y PATH...: files dragged over the point and dropped there, one path a word.
struct UiDrop {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::vector<std::string> paths;
  friend bool operator==(const UiDrop&, const UiDrop&) = default;
};
// drag-text X Y "…": text dragged over the point and taken away again; quoted as for text.
struct UiDragText {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::string text;
  friend bool operator==(const UiDragText&, const UiDragText&) = default;
};

// wait-jobs MS: the jobs started so far, and those their results start in turn, run to their end,
// the window hearing each result as it comes; at most MS of real time, 1 to 600000.
struct UiWaitJobs {
  std::uint32_t milliseconds = 0;
  friend bool operator==(const UiWaitJobs&, const UiWaitJobs&) = default;
};

using UiCommand = std::variant<UiKey, UiText, UiClick, UiDrag, UiWheel, UiAdvance, UiResize, UiDpi, UiFrame, UiDrop,
                               UiDragText, UiWaitJobs>;

// "ui-script 第 N 行无效：<line>", N counted from 1, the line without its line break.
std::string ui_script_error(std::size_t line_number, std::string_view line);

// The commands in order, or the error of the first bad line.
std::expected<std::vector<UiCommand>, std::string> parse_ui_script(std::string_view script);

}  // namespace tavn::settings_window
