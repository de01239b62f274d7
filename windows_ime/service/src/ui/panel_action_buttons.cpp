// SPDX-License-Identifier: Apache-2.0
#include "ui/panel_action_buttons.h"

#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "ime_core/base/utf8.h"
#include "platform/window_system/window_controls.h"
#include "platform/window_system/window_geometry.h"
#include "platform/window_system/window_objects.h"
#include "ui/accessible_name.h"
#include "ui/accessible_props_clear.h"
#include "gfx/tool_panel_row.h"
#include "ui/candidate_buttons.h"
#include "ui/panel_hit_test.h"

namespace tavn {
namespace {

// Keeps a set of native child buttons in step with the action icons painted on a list panel. On
// each sync the layout is turned into a list of wanted buttons, which is matched against those the
// host already has: matches keep their window and move, the rest are created, and old ones without
// a match are destroyed. The list lives in state.accessible_action_buttons, where
// find_row_action_button later turns a window handle back into its row and action.
constexpr std::size_t kNameTextLimit = 80;
constexpr std::size_t kNameTextKept = 79;
constexpr std::uintptr_t kRowButtonSubclassId = 1;

bool is_control(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// The reference points into the row, so it must be used before the row is moved or destroyed.
const std::string& row_text(const PanelRow& row) {
  return std::visit([](const auto& item) -> const std::string& { return item.text; }, row);
}

// The size is rounded apart from the position, so it does not change as a row moves: x 10.4 and
// width 20.4 give 10 to 30, where rounding the right edge, 30.8, would give 31.
WindowRect whole_rect(const PanelRect& rect) {
  const auto left = static_cast<std::int32_t>(std::lround(rect.x));
  const auto top = static_cast<std::int32_t>(std::lround(rect.y));
  return WindowRect{left, top, left + static_cast<std::int32_t>(std::lround(rect.width)),
                    top + static_cast<std::int32_t>(std::lround(rect.height))};
}

// What the layout asks for: one button per row action whose row still exists.
std::vector<CandidateButton> wanted_buttons(const UiState& state, const ToolPanelLayout& layout, const UiTables& tables) {
  std::vector<CandidateButton> wanted;
  for (const PanelRowAction& action : layout.row_actions) {
    std::optional<PanelRow> row = snapshot_panel_row(state, action.row);
    if (!row) continue;
    CandidateButton button;
    // The name is built before the next line moves the row away.
    button.name = row_action_accessible_name(ui_text(tables, row_action_label_key(action.kind)), row_text(*row));
    button.row = std::move(row);
    button.action = action.kind;
    button.owner = state.panel_owner;
    button.rect = whole_rect(action.rect);
    wanted.push_back(std::move(button));
  }
  return wanted;
}

std::optional<WindowHandle> make_button(WindowHandle host, const CandidateButton& wish) {
  CreateWindowParams params;
  params.ex_style = kWsExNoActivate | kWsExTransparent;
  params.class_name = std::string(kButtonClass);
  params.title = wish.name;
  // Owner drawing leaves the look to the parent, so no standard button face covers the painted
  // icon.
  params.style = kWsChild | kWsVisible | kBsOwnerDraw;
  params.x = wish.rect.left;
  params.y = wish.rect.top;
  params.width = wish.rect.width();
  params.height = wish.rect.height();
  params.parent = host;
  // The same id for each button; the window handle is what tells them apart.
  params.menu_or_id = kCandidateButtonCommand;
  const std::optional<WindowHandle> made = create_window_ex(params);
  if (!made) return std::nullopt;
  // A button without its subclass procedure is destroyed rather than kept half made.
  if (!set_window_subclass(*made, candidate_button_subclass_proc, kRowButtonSubclassId, 0)) {
    (void)destroy_window(*made);
    return std::nullopt;
  }
  (void)set_accessible_name(*made, wish.name);
  return made;
}

// Position and owner are left out on purpose of matching: a button whose icon moved keeps its
// window and takes both from the new wish.
bool same_button(const CandidateButton& kept, const CandidateButton& wish) {
  return kept.row == wish.row && kept.action == wish.action && kept.name == wish.name;
}

void drop(CandidateButton& button) {
  (void)clear_accessible_props(button.window);
  (void)destroy_window(button.window);
}

}  // namespace

std::string_view row_action_label_key(std::uint8_t action) {
  switch (static_cast<RowActionKind>(action)) {
    case RowActionKind::Pin: return "row.pin";
    case RowActionKind::Unpin: return "row.unpin";
    case RowActionKind::Edit: return "item.phrase.edit";
    case RowActionKind::Delete: return "row.delete";
  }
  // A value outside the enum gets the delete label.
  return "row.delete";
}

std::string row_action_accessible_name(std::string_view label, std::string_view row_text) {
  std::string cleaned;
  cleaned.reserve(row_text.size());
  for (std::string_view rest = row_text; !rest.empty();) {
    std::string_view bytes;
    const char32_t c = take_code_point_or_byte(rest, bytes);
    // Control characters become spaces before trimming, so a leading tab or line break disappears
    // altogether; other characters keep their original bytes.
    if (is_control(c)) {
      cleaned += ' ';
    } else {
      cleaned.append(bytes);
    }
  }
  std::string text(trim_unicode_white_space(cleaned));
  // Characters are counted, not UTF-8 bytes, so the cut never falls inside one: 80 characters stay
  // whole, and 81 become 79 and the ellipsis.
  if (count_chars(text) > kNameTextLimit) {
    const std::vector<std::size_t> ends = char_end_offsets(text);
    text = text.substr(0, ends[kNameTextKept]) + "…";
  }
  return fmt::format("{} · {}", label, text);
}

void sync_row_action_buttons(UiState& state, const ToolPanelLayout& layout, const UiTables& tables) {
  std::vector<CandidateButton> wanted = wanted_buttons(state, layout, tables);
  std::vector<CandidateButton> previous;
  for (std::optional<CandidateButton>& button : state.accessible_action_buttons) {
    if (!button) break;
    previous.push_back(std::move(*button));
  }
  // The old entries are emptied by the moves above, so the list is cleared and rebuilt in layout
  // order.
  state.accessible_action_buttons.clear();
  std::vector<bool> kept(previous.size(), false);
  for (CandidateButton& wish : wanted) {
    std::size_t match = previous.size();
    for (std::size_t i = 0; i < previous.size(); ++i) {
      // Each old window can be claimed once: two wishes with equal row, action and name get two
      // windows, not the same one twice.
      if (!kept[i] && same_button(previous[i], wish)) {
        match = i;
        break;
      }
    }
    if (match < previous.size()) {
      kept[match] = true;
      wish.window = previous[match].window;
      (void)set_window_pos(wish.window, ZPlace::Keep, wish.rect.left, wish.rect.top, wish.rect.width(),
                           wish.rect.height(), kSwpNoZOrder | kSwpNoActivate);
    } else {
      const std::optional<WindowHandle> made = make_button(state.host, wish);
      // A button that could not be made is left out of the list, so the next sync finds no match
      // and tries again.
      if (!made) continue;
      wish.window = *made;
    }
    state.accessible_action_buttons.emplace_back(std::move(wish));
  }
  // Runs after the matching is complete, when an unclaimed window is known to be unwanted.
  for (std::size_t i = 0; i < previous.size(); ++i) {
    if (!kept[i]) drop(previous[i]);
  }
}

// The pointer leads into the host's list and is valid only until that list changes, as it does at
// the next sync.
const CandidateButton* find_row_action_button(const UiState& state, WindowHandle window) {
  for (const std::optional<CandidateButton>& button : state.accessible_action_buttons) {
    if (!button) break;
    // An entry without a row is no row action and is passed over even if its window matches.
    if (button->row && button->window == window) return &*button;
  }
  return nullptr;
}

}  // namespace tavn
