// SPDX-License-Identifier: Apache-2.0
#include "window/ui_script.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <span>

#include "ime_core/base/utf8.h"
#include "platform/window_system/window_types.h"

namespace tavn::settings_window {
namespace {

// Turns script text into a list of typed commands, or an error naming the first bad line.
// parse_ui_script cuts the lines, command_of picks the form by the first word, and small parsers
// check the arguments. They pass string views into the caller's script and report bad input as an
// empty optional, which becomes an error text only at the top. Text kept in a command is copied,
// so the result does not depend on the script's storage.
constexpr std::int32_t kCoordinateMin = -32768;
constexpr std::int32_t kCoordinateMax = 32767;
// 32767 / 120 gives 273: 273 notches make 32760, which fits a signed 16-bit value, while 274 would
// make 32880.
constexpr std::int32_t kWheelNotchLimit = kCoordinateMax / 120;
constexpr std::size_t kFrameNameLimit = 64;
// The longest wait for jobs a script may ask for: ten minutes.
constexpr std::int64_t kJobWaitLimitMs = 600000;

struct NamedKey {
  std::string_view name;
  std::uint32_t key;
};

// Names are in lower case because key_named lowers the word before it compares.
constexpr std::array<NamedKey, 15> kNamedKeys = {{
    {"tab", kVkTab},         {"enter", kVkReturn},   {"esc", kVkEscape},  {"space", kVkSpace},
    {"backspace", kVkBack},  {"delete", kVkDelete},  {"insert", kVkInsert}, {"home", kVkHome},
    {"end", kVkEnd},         {"pageup", kVkPageUp},  {"pagedown", kVkPageDown}, {"left", kVkLeft},
    {"up", kVkUp},           {"right", kVkRight},    {"down", kVkDown},
}};

constexpr std::uint32_t kVkF1 = 0x70;

struct NamedModifier {
  std::string_view name;
  std::uint32_t bit;
};

constexpr std::array<NamedModifier, 4> kModifiers = {{
    {"ctrl", kUiCtrl}, {"shift", kUiShift}, {"alt", kUiAlt}, {"win", kUiWin}}};

// Only space and tab separate words; a carriage return is removed by parse_ui_script.
bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Changes ASCII letters only, so other UTF-8 bytes pass through and the locale has no effect.
std::string lowered(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// Returns a view into the same characters, valid only as long as they are.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

// The next blank-separated word; text keeps what follows it.
std::string_view take_word(std::string_view& text) {
  // Leading blanks go first, so an empty word means that nothing is left; words_of ends its loop
  // on that.
  text = trimmed(text);
  std::size_t end = 0;
  while (end < text.size() && !is_blank(text[end])) ++end;
  const std::string_view word = text.substr(0, end);
  text.remove_prefix(end);
  return word;
}

std::vector<std::string_view> words_of(std::string_view text) {
  std::vector<std::string_view> words;
  for (std::string_view word = take_word(text); !word.empty(); word = take_word(text)) words.push_back(word);
  return words;
}

// A decimal number without a plus sign, within [low, high].
std::optional<std::int64_t> number_in(std::string_view word, std::int64_t low, std::int64_t high) {
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  // The whole word must be used up: "12x" stops early and is refused, as are an empty word and a
  // number too large for 64 bits.
  if (error != std::errc{} || end != word.data() + word.size()) return std::nullopt;
  if (value < low || value > high) return std::nullopt;
  return value;
}

std::optional<std::int32_t> coordinate(std::string_view word) {
  const auto value = number_in(word, kCoordinateMin, kCoordinateMax);
  return value ? std::optional<std::int32_t>(static_cast<std::int32_t>(*value)) : std::nullopt;
}

std::optional<std::uint32_t> key_named(std::string_view name) {
  const std::string key = lowered(name);
  // Single characters are settled here, so "f" is the letter and the function-key test below has a
  // second character to look at.
  if (key.size() == 1) {
    const char c = key[0];
    if (c >= 'a' && c <= 'z') return static_cast<std::uint32_t>(c - 'a' + 'A');
    if (c >= '0' && c <= '9') return static_cast<std::uint32_t>(c);
    return std::nullopt;
  }
  for (const NamedKey& named : kNamedKeys) {
    if (named.name == key) return named.key;
  }
  // "f10" gives n = 10 and so 0x70 + 9 = 0x79. "f01" is refused for its leading zero and "f13" by
  // the range.
  if (key[0] == 'f' && key[1] != '0') {
    if (const auto n = number_in(std::string_view(key).substr(1), 1, 12)) return kVkF1 + static_cast<std::uint32_t>(*n - 1);
  }
  return std::nullopt;
}

// "+ctrl+shift" words, each modifier at most once.
std::optional<std::uint32_t> modifiers_of(std::span<const std::string_view> words) {
  std::uint32_t modifiers = 0;
  for (std::string_view word : words) {
    if (!word.starts_with('+')) return std::nullopt;
    word.remove_prefix(1);
    while (true) {
      const std::size_t plus = word.find('+');
      const std::string name = lowered(word.substr(0, plus));
      const auto* found = std::ranges::find(kModifiers, name, &NamedModifier::name);
      // An unknown name fails here, and so does the empty name left by "+ctrl+" or "++"; a bit
      // already set means the modifier was repeated.
      if (found == kModifiers.end() || (modifiers & found->bit) != 0) return std::nullopt;
      modifiers |= found->bit;
      if (plus == std::string_view::npos) break;
      word.remove_prefix(plus + 1);
    }
  }
  return modifiers;
}

std::optional<UiCommand> key_command(std::span<const std::string_view> words) {
  if (words.empty()) return std::nullopt;
  const auto key = key_named(words[0]);
  const auto modifiers = modifiers_of(words.subspan(1));
  if (!key || !modifiers) return std::nullopt;
  return UiKey{*key, *modifiers};
}

// The quoted text that is all of rest.
std::optional<UiCommand> text_command(std::string_view rest) {
  rest = trimmed(rest);
  if (rest.size() < 2 || rest.front() != '"') return std::nullopt;
  std::string text;
  std::size_t i = 1;
  // Ends at the first quote that is not escaped: "a\"b" yields a"b, since the escape branch steps
  // over the inner quote.
  for (; i < rest.size() && rest[i] != '"'; ++i) {
    if (rest[i] != '\\') {
      text.push_back(rest[i]);
      continue;
    }
    // A backslash at the very end has nothing to escape.
    if (++i == rest.size()) return std::nullopt;
    switch (rest[i]) {
      case '"':
      case '\\':
        text.push_back(rest[i]);
        break;
      case 'n':
        text.push_back('\n');
        break;
      case 't':
        text.push_back('\t');
        break;
      default:
        return std::nullopt;
    }
  }
  // The closing quote must be the last character. With no closing quote i equals the size, so the
  // same test refuses it.
  if (i + 1 != rest.size() || text.empty() || !is_valid_utf8(text)) return std::nullopt;
  return UiText{std::move(text)};
}

bool frame_name_ok(std::string_view name) {
  // Refusing a leading dot also rules out "." and "..". The characters allowed below include no
  // path separator, so the name stays a single file name.
  if (name.empty() || name.size() > kFrameNameLimit || name.front() == '.') return false;
  return std::ranges::all_of(name, [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.';
  });
}

// X Y and then a quoted text as the text command takes it.
std::optional<UiCommand> drag_text_command(std::string_view rest) {
  // Each take_word moves rest forward, so x, y and the quoted text must be taken in this order.
  const std::string_view x = take_word(rest);
  const std::string_view y = take_word(rest);
  const auto at_x = coordinate(x);
  const auto at_y = coordinate(y);
  const std::optional<UiCommand> text = text_command(rest);
  if (!at_x || !at_y || !text) return std::nullopt;
  return UiDragText{*at_x, *at_y, std::get<UiText>(*text).text};
}

// The coordinates of a command that takes exactly count of them.
std::optional<std::vector<std::int32_t>> coordinates(std::span<const std::string_view> words, std::size_t count) {
  if (words.size() != count) return std::nullopt;
  std::vector<std::int32_t> values;
  for (std::string_view word : words) {
    const auto value = coordinate(word);
    if (!value) return std::nullopt;
    values.push_back(*value);
  }
  return values;
}

std::optional<UiCommand> command_of(std::string_view line) {
  std::string_view rest = line;
  const std::string_view verb = take_word(rest);
  // The quoted forms are handled before the line is split, because splitting would lose the blanks
  // inside the quotes. Verbs are matched in lower case only, unlike key names.
  if (verb == "text") return text_command(rest);
  if (verb == "drag-text") return drag_text_command(rest);
  const std::vector<std::string_view> words = words_of(rest);
  const std::span<const std::string_view> args(words);
  if (verb == "key") return key_command(args);
  if (verb == "click") {
    if (const auto at = coordinates(args, 2)) return UiClick{(*at)[0], (*at)[1]};
  } else if (verb == "drag") {
    if (const auto at = coordinates(args, 4)) return UiDrag{(*at)[0], (*at)[1], (*at)[2], (*at)[3]};
  } else if (verb == "wheel" && args.size() == 3) {
    const auto at = coordinates(args.first(2), 2);
    const auto notches = number_in(args[2], -kWheelNotchLimit, kWheelNotchLimit);
    // Zero notches are refused, as the wheel would not turn.
    if (at && notches && *notches != 0) return UiWheel{(*at)[0], (*at)[1], static_cast<std::int32_t>(*notches)};
  } else if (verb == "advance" && args.size() == 1) {
    // The upper bound is the largest value the 32-bit field holds, so the cast loses nothing.
    if (const auto ms = number_in(args[0], 0, UINT32_MAX)) return UiAdvance{static_cast<std::uint32_t>(*ms)};
  } else if (verb == "wait-jobs" && args.size() == 1) {
    if (const auto ms = number_in(args[0], 1, kJobWaitLimitMs)) return UiWaitJobs{static_cast<std::uint32_t>(*ms)};
  } else if (verb == "resize" && args.size() == 2) {
    const auto width = number_in(args[0], 1, kCoordinateMax);
    const auto height = number_in(args[1], 1, kCoordinateMax);
    if (width && height) return UiResize{static_cast<std::int32_t>(*width), static_cast<std::int32_t>(*height)};
  } else if (verb == "dpi" && args.size() == 1) {
    if (const auto dpi = number_in(args[0], 1, 65535)) return UiDpi{static_cast<std::uint32_t>(*dpi)};
  } else if (verb == "drop" && args.size() >= 3) {
    if (const auto at = coordinates(args.first(2), 2)) {
      UiDrop drop{(*at)[0], (*at)[1], {}};
      // Paths have no quoting: a blank ends one path and begins the next.
      for (const std::string_view path : args.subspan(2)) drop.paths.emplace_back(path);
      return drop;
    }
  } else if (verb == "frame" && args.size() == 1 && frame_name_ok(args[0])) {
    return UiFrame{std::string(args[0])};
  }
  // Unknown verbs, wrong argument counts and values out of range all end here.
  return std::nullopt;
}

}  // namespace

std::string ui_script_error(std::size_t line_number, std::string_view line) {
  return "ui-script 第 " + std::to_string(line_number) + " 行无效：" + std::string(line);
}

std::expected<std::vector<UiCommand>, std::string> parse_ui_script(std::string_view script) {
  std::vector<UiCommand> commands;
  std::size_t number = 0;
  while (!script.empty()) {
    // Skipped lines count too, so the number matches what a text editor shows.
    ++number;
    const std::size_t end = script.find('\n');
    std::string_view line = script.substr(0, end);
    // A last line without a line break consumes the rest, which ends the loop.
    script.remove_prefix(end == std::string_view::npos ? script.size() : end + 1);
    // Handles CRLF files: trimmed keeps '\r', so an empty line would otherwise look like a
    // command.
    if (line.ends_with('\r')) line.remove_suffix(1);
    const std::string_view content = trimmed(line);
    if (content.empty() || content.starts_with('#')) continue;
    auto command = command_of(content);
    // Commands parsed so far are discarded, so a caller gets the whole script or none of it. The
    // error quotes the line with its outer blanks.
    if (!command) return std::unexpected(ui_script_error(number, line));
    commands.push_back(std::move(*command));
  }
  return commands;
}

}  // namespace tavn::settings_window
