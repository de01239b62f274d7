// SPDX-License-Identifier: Apache-2.0
#include "model/phrase_page.h"

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "model/data_text.h"
#include "model/page_rows.h"

namespace tavn::settings_model {
namespace {

// Clipboard rows show a one-line preview; the whole entry is what Copy puts back.
constexpr std::size_t kClipboardPreviewChars = 64;

// The action must be complete already; a disabled button still carries its action and differs only
// in the flag.
RowButton button(const UiTables& strings, std::string_view key, RowAction action, bool enabled = true) {
  return RowButton{.label = localized_text(strings, key), .action = action, .enabled = enabled};
}

// The index becomes the action's position and counts in the list the page was built from. After an
// insertion, removal or move in that list, an older button may name another entry, so the page has
// to be built anew. A kind that takes no position aborts in RowAction::at.
RowButton at_item(const UiTables& strings, std::string_view key, RowActionKind kind, std::size_t index) {
  return button(strings, key, RowAction::at(kind, index));
}

PageRow tab_row(const UiTables& strings) {
  PageRow row = make_row_with_label(strings, "ux.opt.phrase_tab", "sec.phrase");
  // Replaces the Heading that make_row_with_label sets. Which tab is chosen is not recorded in the
  // row; build_phrase_page reads it from phrase_tab_clipboard.
  row.kind = row_kind::Tabs{
      .tabs = {localized_text(strings, "item.group.phrase"), localized_text(strings, "item.group.clipboard")}};
  return row;
}

// A bar of buttons under the list, named by label_key.
PageRow action_bar(const UiTables& strings, std::string_view id, std::string_view label_key,
                   std::vector<RowButton> buttons) {
  // The row is filled by hand because its label key need not follow from its id: "phrase.actions"
  // is labelled by "item.group.phrase". Sub, tip and hint stay unset, so a caller wanting a tip
  // adds it afterwards.
  PageRow row;
  row.id = id;
  row.label = localized_text(strings, label_key);
  row.kind = row_kind::ButtonBar{.buttons = std::move(buttons), .centered = false};
  return row;
}

// Phrases move only among their neighbours of the same pin state, and not at all while the list
// is ordered by use.
void set_move_marks(PageRow& row, const std::vector<PhraseItem>& phrases, std::size_t i, bool recent_first) {
  // Returning here leaves the three move fields at their defaults, the same as for a phrase
  // without a movable neighbour.
  if (recent_first) return;
  const bool pinned = phrases[i].pinned;
  // The test of i comes first because i is unsigned: at 0, i - 1 would wrap round and index far
  // outside the list. The next line likewise checks i + 1 before reading that phrase.
  const bool up = i > 0 && phrases[i - 1].pinned == pinned;
  const bool down = i + 1 < phrases.size() && phrases[i + 1].pinned == pinned;
  if (!up && !down) return;
  // With pin states pinned, pinned, unpinned: phrase 0 gets reorder true and can_move_up false,
  // phrase 1 gets reorder false and can_move_up true, and phrase 2, alone in its group, has
  // already returned. So reorder by itself does not tell whether a phrase can move; the last of a
  // group can still go up.
  row.reorder = down;
  row.can_move_up = up;
  row.reorder_index = i;
}

// i must be below data.phrases.size(), since the element is read unchecked; add_list passes only
// such indices.
PageRow phrase_row(const UiTables& strings, const PageData& data, std::size_t i) {
  const PhraseItem& phrase = data.phrases[i];
  PageRow row;
  // Every data row shares this id. accessible_row_id recognises it and adds the row's index and a
  // hash of label and sub, so the texts set below become part of the row's key.
  row.id = "dyn.row";
  row.label = shown_text(phrase.text);
  row.sub = shown_text(phrase.shortcut);
  row.kind = row_kind::ListItem{.buttons = {
                                    at_item(strings, "row.edit", RowActionKind::EditPhrase, i),
                                    at_item(strings, phrase.pinned ? "row.unpin" : "row.pin",
                                            RowActionKind::TogglePhrasePin, i),
                                    at_item(strings, "row.delete", RowActionKind::DeletePhrase, i),
                                }};
  // Activating the row itself does the same as its first button, Edit.
  row.action = RowAction::at(RowActionKind::EditPhrase, i);
  set_move_marks(row, data.phrases, i, data.phrase_recent_first);
  return row;
}

PageRow clipboard_row(const UiTables& strings, const PageData& data, std::size_t i) {
  const ClipboardItem& entry = data.clipboard_entries[i];
  PageRow row;
  row.id = "dyn.row";
  // Line breaks are dealt with before the cut, so the limit counts characters of the text as
  // shown. The copy button carries only the index, never this shortened label.
  row.label = leading_chars(single_line_text(entry.text), kClipboardPreviewChars);
  // The pin is only displayed here: unlike a phrase row, this one has no button to change it, no
  // action of its own and no move marks.
  if (entry.pinned) row.sub = localized_text(strings, "item.phrase.pinned");
  row.kind = row_kind::ListItem{.buttons = {
                                    at_item(strings, "row.copy", RowActionKind::CopyClipboardEntry, i),
                                    at_item(strings, "row.delete", RowActionKind::DeleteClipboardEntry, i),
                                }};
  return row;
}

// The list's rows, or its empty note; either way the first begins a card.
template <class MakeRow>
void add_list(SettingsPage& page, std::size_t count, PageRow empty_note, MakeRow make) {
  if (count == 0) {
    // The note was built by the caller whether needed or not; with a non-empty list it is simply
    // dropped.
    page.rows.push_back(starting_group(std::move(empty_note)));
    return;
  }
  for (std::size_t i = 0; i < count; ++i) {
    PageRow row = make(i);
    // Assigned for every row, not just the first, so whatever make put into group_start is
    // overwritten.
    row.group_start = i == 0;
    page.rows.push_back(std::move(row));
  }
}

// Two phrases give five rows: two switches, the two phrases and the button bar. An empty list
// gives four, the note standing in for the phrases.
void add_phrase_tab(SettingsPage& page, const UiTables& strings, const PageData& data) {
  page.rows.push_back(starting_group(make_row(strings, "phrase_enabled", row_kind::Toggle{})));
  // This setting also decides whether the phrases below get move marks, through
  // phrase_recent_first in the page data.
  page.rows.push_back(make_row(strings, "phrase_recent_first", row_kind::Toggle{}));
  add_list(page, data.phrases.size(), make_row(strings, "phrase.empty", row_kind::Note{}),
           [&](std::size_t i) { return phrase_row(strings, data, i); });
  PageRow actions = action_bar(strings, "phrase.actions", "item.group.phrase",
                               {button(strings, "item.phrase.import", RowAction(RowActionKind::ImportPhrases)),
                                button(strings, "item.phrase.export", RowAction(RowActionKind::ExportPhrases)),
                                button(strings, "row.add", RowAction::open_sheet(SheetKind::PhraseAdd))});
  // The bar has one tip for all three buttons, and it is the import button's text.
  actions.tip = optional_text(strings, "item.phrase.import.tip");
  page.rows.push_back(std::move(actions));
}

void add_clipboard_tab(SettingsPage& page, const UiTables& strings, const PageData& data) {
  page.rows.push_back(starting_group(make_row(strings, "clipboard_enabled", row_kind::Toggle{})));
  // The option order matters to whoever maps a chosen segment back to a limit, as the row holds
  // only the texts.
  page.rows.push_back(make_row(strings, "clipboard_limit",
                               row_kind::Segmented{.options = {localized_text(strings, "choice.clip_limit.20"),
                                                               localized_text(strings, "choice.clip_limit.50"),
                                                               localized_text(strings, "choice.clip_limit.100")}}));
  add_list(page, data.clipboard_entries.size(), make_row(strings, "clipboard.empty", row_kind::Note{}),
           [&](std::size_t i) { return clipboard_row(strings, data, i); });
  // With nothing to clear the button stays in place but disabled, so the bar does not come and go
  // with the entries.
  const bool has_entries = !data.clipboard_entries.empty();
  page.rows.push_back(action_bar(
      strings, "clipboard.actions", "item.group.clipboard",
      {button(strings, "item.clipboard.clear", RowAction(RowActionKind::ClearClipboardHistory), has_entries)}));
}

}  // namespace

// Only the chosen tab's rows are built, between the tab row and the emoji switch that both tabs
// share. The result depends on strings and data alone, so a change in either needs a new call.
SettingsPage build_phrase_page(const UiTables& strings, const PageData& data) {
  SettingsPage page = titled_page(strings, "phrase", IconKind::Clipboard);
  page.rows.push_back(tab_row(strings));
  if (data.phrase_tab_clipboard) {
    add_clipboard_tab(page, strings, data);
  } else {
    add_phrase_tab(page, strings, data);
  }
  page.rows.push_back(starting_group(make_row(strings, "emoji_panel", row_kind::Toggle{})));
  return page;
}

}  // namespace tavn::settings_model
