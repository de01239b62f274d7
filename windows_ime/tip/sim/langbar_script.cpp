// SPDX-License-Identifier: Apache-2.0
#include "sim/langbar_script.h"

#include <charconv>
#include <cstdio>

#include "sim/document_line.h"

namespace tavn::sim {
namespace {

// Turns a comma-separated list into language bar actions, and runs one action at a time against
// the bar. parse_langbar_actions cuts the list into words and gives each to parse_action, stopping
// at the first error, so no partial list is returned. run_langbar_action makes the matching
// LangBarItems call and returns printable lines, with the button's text last.
constexpr std::string_view kPick = "pick=";

std::expected<LangBarAction, std::string> parse_action(std::string_view word) {
  if (word == "left") return LangBarAction{LangBarActionKind::Left};
  if (word == "right") return LangBarAction{LangBarActionKind::Right};
  if (word == "menu") return LangBarAction{LangBarActionKind::Menu};
  if (word.starts_with(kPick)) {
    const std::string_view number = word.substr(kPick.size());
    UINT id = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), id);
    // The number must fill the rest of the word and fit a UINT. "pick=3" gives id 3, while
    // "pick=", "pick=3x", "pick=-1" and a number too large are refused.
    if (!number.empty() && error == std::errc{} && end == number.data() + number.size()) {
      return LangBarAction{LangBarActionKind::Pick, id};
    }
    return std::unexpected("no menu id in \"" + std::string(word) + "\"");
  }
  return std::unexpected("no language bar action \"" + std::string(word) + "\" (left, right, menu, pick=N)");
}

std::string hex(DWORD value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%x", static_cast<unsigned>(value));
  return text;
}

void add_menu_lines(const std::vector<LangBarMenuItem>& items, const std::string& indent,
                    std::vector<std::string>& lines) {
  for (const LangBarMenuItem& item : items) {
    lines.push_back(indent + std::to_string(item.id) + " " + hex(item.flags) + " " + utf8_of(item.text));
    // Each level adds two spaces: an item in a submenu of a submenu is indented by four.
    add_menu_lines(item.submenu, indent + "  ", lines);
  }
}

std::string failure_line(std::string_view action, HRESULT status) {
  char code[16];
  // Padded to eight digits, so E_INVALIDARG prints as 0x80070057; with the terminator that takes
  // 11 of the 16 characters.
  std::snprintf(code, sizeof code, "0x%08x", static_cast<unsigned>(status));
  return std::string(action) + " failed: hr=" + code;
}

}  // namespace

std::expected<std::vector<LangBarAction>, std::string> parse_langbar_actions(std::string_view actions) {
  std::vector<LangBarAction> parsed;
  for (std::size_t start = 0;;) {
    const std::size_t comma = actions.find(',', start);
    // For "left,pick=3" the comma at 4 gives "left" and start becomes 5; then no comma is found,
    // and npos as the count takes the rest, "pick=3".
    const std::string_view word = actions.substr(start, comma == std::string_view::npos ? comma : comma - start);
    // This also refuses a trailing comma: in "left," start becomes 5, the string's length, where
    // substr is still allowed and gives an empty word.
    if (word.empty()) return std::unexpected(std::string("an empty language bar action"));
    auto action = parse_action(word);
    if (!action) return std::unexpected(action.error());
    parsed.push_back(*action);
    if (comma == std::string_view::npos) return parsed;
    start = comma + 1;
  }
}

std::vector<std::string> run_langbar_action(LangBarItems& bar, tsf::ITfLangBarItem* item,
                                            const LangBarAction& action) {
  std::vector<std::string> lines;
  switch (action.kind) {
    case LangBarActionKind::Left:
    case LangBarActionKind::Right: {
      const bool left = action.kind == LangBarActionKind::Left;
      const HRESULT status = bar.click(item, left ? tsf::TF_LBI_CLK_LEFT : tsf::TF_LBI_CLK_RIGHT);
      if (com::failed(status)) lines.push_back(failure_line(left ? "left" : "right", status));
      break;
    }
    case LangBarActionKind::Menu: {
      const LangBarMenu menu = bar.menu(item);
      if (com::failed(menu.result)) lines.push_back(failure_line("menu", menu.result));
      // Listed after a failure too, since a button may have added items before its InitMenu
      // failed.
      add_menu_lines(menu.items, "", lines);
      break;
    }
    case LangBarActionKind::Pick: {
      const HRESULT status = bar.pick(item, action.id);
      if (com::failed(status)) lines.push_back(failure_line("pick=" + std::to_string(action.id), status));
      break;
    }
  }
  // Read after the call, so that a change of text made by the click or pick shows in this action's
  // own lines.
  const std::optional<std::u16string> text = bar.text(item);
  lines.push_back("button: " + (text ? utf8_of(*text) : std::string("(no text)")));
  return lines;
}

}  // namespace tavn::sim
