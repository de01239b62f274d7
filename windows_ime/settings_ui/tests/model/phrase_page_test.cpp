// SPDX-License-Identifier: Apache-2.0
// The phrase page: its two tabs, the phrase rows with their move marks, the clipboard rows'
// one-line previews, and the buttons under each list.
#include "model/phrase_page.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "catalog_fixture.h"
#include "page_walk.h"

namespace tavn::settings_model {
namespace {

using testing::buttons_of;
using testing::group_starts_of;
using testing::options_of;
using testing::real_english;
using testing::row_ids_of;
using testing::row_kinds_of;

// The fields left out keep their defaults, and the default tab is the phrases one. Designated
// initialisers must follow the declaration order of PageData, so recent_first comes before the
// list.
PageData phrases_tab(std::vector<PhraseItem> phrases, bool recent_first = false) {
  return PageData{.phrase_recent_first = recent_first, .phrases = std::move(phrases)};
}

// Setting the tab flag is what makes the page list clipboard entries; entries without it are
// ignored, as a case below shows.
PageData clipboard_tab(std::vector<ClipboardItem> entries) {
  return PageData{.phrase_tab_clipboard = true, .clipboard_entries = std::move(entries)};
}

// Three fixed rows come first, then the list or one note when it is empty, then the button bar and
// the emoji toggle. Group starts are 1-based: cards begin at row 2, at row 4 where the list
// starts, and at the emoji toggle. With two phrases the list fills rows 4 and 5, the bar is row 6
// in the same card, and the toggle starts a card at 7.
TEST(PhrasePage, RowsOfEachTabInOrderWithTheirCards) {
  using K = RowKindId;
  struct Case {
    const char* name;
    PageData data;
    std::vector<std::string_view> ids;
    std::vector<RowKindId> kinds;
    std::vector<std::size_t> group_starts;
  };
  const Case cases[] = {
      {"no phrases",
       phrases_tab({}),
       {"ux.opt.phrase_tab", "phrase_enabled", "phrase_recent_first", "phrase.empty", "phrase.actions", "emoji_panel"},
       {K::Tabs, K::Toggle, K::Toggle, K::Note, K::ButtonBar, K::Toggle},
       {2, 4, 6}},
      {"two phrases",
       phrases_tab({{"Thanks", "ty", false}, {"Bye", "", true}}),
       {"ux.opt.phrase_tab", "phrase_enabled", "phrase_recent_first", "dyn.row", "dyn.row", "phrase.actions",
        "emoji_panel"},
       {K::Tabs, K::Toggle, K::Toggle, K::ListItem, K::ListItem, K::ButtonBar, K::Toggle},
       {2, 4, 7}},
      {"clipboard entries do not show on the phrases tab",
       PageData{.clipboard_entries = {{"x", false}}},
       {"ux.opt.phrase_tab", "phrase_enabled", "phrase_recent_first", "phrase.empty", "phrase.actions", "emoji_panel"},
       {K::Tabs, K::Toggle, K::Toggle, K::Note, K::ButtonBar, K::Toggle},
       {2, 4, 6}},
      {"empty history",
       clipboard_tab({}),
       {"ux.opt.phrase_tab", "clipboard_enabled", "clipboard_limit", "clipboard.empty", "clipboard.actions",
        "emoji_panel"},
       {K::Tabs, K::Toggle, K::Segmented, K::Note, K::ButtonBar, K::Toggle},
       {2, 4, 6}},
      {"three entries, phrases not shown",
       PageData{.phrase_tab_clipboard = true,
                .phrases = {{"p", "", false}},
                .clipboard_entries = {{"a", false}, {"b", true}, {"c", false}}},
       {"ux.opt.phrase_tab", "clipboard_enabled", "clipboard_limit", "dyn.row", "dyn.row", "dyn.row",
        "clipboard.actions", "emoji_panel"},
       {K::Tabs, K::Toggle, K::Segmented, K::ListItem, K::ListItem, K::ListItem, K::ButtonBar, K::Toggle},
       {2, 4, 8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SettingsPage page = build_phrase_page(real_english(), c.data);
    EXPECT_EQ(page.id, "phrase");
    EXPECT_EQ(page.icon, IconKind::Clipboard);
    EXPECT_EQ(page.title, "Phrases & Clipboard");
    EXPECT_EQ(row_ids_of(page), c.ids);
    EXPECT_EQ(row_kinds_of(page), c.kinds);
    EXPECT_EQ(group_starts_of(page), c.group_starts);
  }
}

// Rows are picked by 0-based index here, so index 3 is the note that stands in for an empty list,
// and index 5 the emoji toggle.
TEST(PhrasePage, FixedRowsTextsAndChoices) {
  const SettingsPage phrases = build_phrase_page(real_english(), phrases_tab({}));
  EXPECT_EQ(phrases.rows[0].label, "Phrases & Clipboard");
  EXPECT_EQ(std::get<row_kind::Tabs>(phrases.rows[0].kind).tabs,
            (std::vector<std::string>{"Phrases", "Clipboard History"}));
  EXPECT_EQ(phrases.rows[1].label, "Shortcut candidates");
  EXPECT_EQ(phrases.rows[2].label, "Recently used first");
  EXPECT_EQ(phrases.rows[3].label, "No phrases yet");
  EXPECT_EQ(phrases.rows[5].label, "Emoji & Symbols");

  const SettingsPage clipboard = build_phrase_page(real_english(), clipboard_tab({}));
  EXPECT_EQ(clipboard.rows[1].label, "Clipboard History");
  EXPECT_EQ(clipboard.rows[2].label, "Items to Keep");
  EXPECT_EQ(clipboard.rows[2].tip, "Kept for 90 days");
  EXPECT_EQ(options_of(clipboard.rows[2]), (std::vector<std::string>{"20 items", "50 items", "100 items"}));
  EXPECT_EQ(clipboard.rows[3].label, "No clipboard entries yet");
}

TEST(PhrasePage, ButtonBarsUnderEachList) {
  const SettingsPage phrases = build_phrase_page(real_english(), phrases_tab({}));
  // Index 4 holds only because the empty list takes a single note row at index 3; each phrase
  // after the first would push the bar down by one.
  const PageRow& phrase_bar = phrases.rows[4];
  EXPECT_EQ(testing::texts_of(phrase_bar),
            (std::array<std::string, 4>{"Phrases", "", "Merges into the current list", ""}));
  // Wrapping the expected bar in RowKind compares the alternative and its payload together,
  // including the order of the buttons and their enabled flags.
  EXPECT_EQ(phrase_bar.kind, RowKind(row_kind::ButtonBar{
                                 .buttons = {{"Import TSV…", RowAction(RowActionKind::ImportPhrases), true},
                                             {"Export TSV…", RowAction(RowActionKind::ExportPhrases), true},
                                             {"Add", RowAction::open_sheet(SheetKind::PhraseAdd), true}},
                                 .centered = false}));

  struct Case {
    const char* name;
    std::vector<ClipboardItem> entries;
    // Expected state of the clear button: off only for an empty history, and on even when every
    // entry is pinned.
    bool clear_enabled;
  };
  const Case cases[] = {
      {"empty history", {}, false},
      {"one entry", {{"a", false}}, true},
      {"only pinned entries", {{"a", true}, {"b", true}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SettingsPage page = build_phrase_page(real_english(), clipboard_tab(c.entries));
    // Counted from the end, because the emoji toggle is always last while the list above varies:
    // no entries give 6 rows and index 4, two entries give 7 rows and index 5.
    const PageRow& bar = page.rows[page.rows.size() - 2];
    EXPECT_EQ(bar.id, "clipboard.actions");
    EXPECT_EQ(testing::texts_of(bar), (std::array<std::string, 4>{"Clipboard History", "", "", ""}));
    EXPECT_EQ(bar.kind,
              RowKind(row_kind::ButtonBar{
                  .buttons = {{"Clear Clipboard", RowAction(RowActionKind::ClearClipboardHistory), c.clear_enabled}},
                  .centered = false}));
  }
}

TEST(PhrasePage, APhraseRowEditsOnClickAndOffersEditPinAndDelete) {
  const SettingsPage page =
      build_phrase_page(real_english(), phrases_tab({{"Best regards", "br", false}, {"On my way", "", true}}));
  const auto at = [](RowActionKind kind, std::size_t i) { return RowAction::at(kind, i); };
  for (std::size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    // The list begins after three fixed rows, so item i sits at page index 3 + i. The actions
    // carry i, the position in the phrase list, not the row's position on the page.
    const PageRow& row = page.rows[3 + i];
    EXPECT_EQ(row.action, at(RowActionKind::EditPhrase, i));
    // The pin button names what a click will do, so the second phrase, which is pinned, offers
    // "Unpin".
    EXPECT_EQ(buttons_of(row),
              (std::vector<RowButton>{{"Edit", at(RowActionKind::EditPhrase, i), true},
                                      {i == 1 ? "Unpin" : "Pin", at(RowActionKind::TogglePhrasePin, i), true},
                                      {"Delete", at(RowActionKind::DeletePhrase, i), true}}));
  }
  // The second text of a phrase becomes the row's sub; when it is empty, as in the next row, the
  // sub is empty as well.
  EXPECT_EQ(testing::texts_of(page.rows[3]), (std::array<std::string, 4>{"Best regards", "br", "", ""}));
  EXPECT_EQ(testing::texts_of(page.rows[4]), (std::array<std::string, 4>{"On my way", "", "", ""}));
}

// The three reorder fields of a row, gathered so that a whole list can be compared at once. The
// optional has three states: absent means the row cannot be moved at all, false that it can only
// go up, and true that it can go down.
struct Marks {
  std::optional<bool> reorder;  // can move down when present
  bool can_move_up = false;
  // Position in the whole phrase list, not within the run of equal pin state; it stays 0 for a row
  // that cannot move.
  std::uint64_t index = 0;
  friend bool operator==(const Marks&, const Marks&) = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Marks.
// It makes a failed comparison print readable marks.
void PrintTo(const Marks& m, std::ostream* out) {
  *out << "{reorder=" << (m.reorder ? (*m.reorder ? "down" : "no-down") : "absent") << " up=" << m.can_move_up
       << " index=" << m.index << "}";
}

// An immovable row has this value wherever it stands, so even the third phrase is expected to have
// index 0.
constexpr Marks kNone{};
constexpr Marks down_only(std::uint64_t i) { return {true, false, i}; }
constexpr Marks up_only(std::uint64_t i) { return {false, true, i}; }
constexpr Marks both_ways(std::uint64_t i) { return {true, true, i}; }

// A phrase may swap only with a direct neighbour that is pinned or unpinned like itself. For
// pinned, pinned, unpinned, the first can go down, the second can go up but not past the unpinned
// one, and the third has no equal neighbour, so it gets no marks. Sorting by recent use removes
// the marks from every row, whatever the runs.
TEST(PhrasePage, PhrasesMoveOnlyAmongNeighboursOfTheSamePinState) {
  struct Case {
    const char* name;
    std::vector<bool> pinned;
    bool recent_first;
    std::vector<Marks> marks;
  };
  const Case cases[] = {
      {"one phrase", {false}, false, {kNone}},
      {"one pinned phrase", {true}, false, {kNone}},
      {"two unpinned", {false, false}, false, {down_only(0), up_only(1)}},
      {"pinned, pinned, unpinned", {true, true, false}, false, {down_only(0), up_only(1), kNone}},
      {"unpinned between pinned", {true, false, true}, false, {kNone, kNone, kNone}},
      {"three alike", {false, false, false}, false, {down_only(0), both_ways(1), up_only(2)}},
      {"two runs", {true, true, false, false}, false, {down_only(0), up_only(1), down_only(2), up_only(3)}},
      {"recently used first", {false, false, false}, true, {kNone, kNone, kNone}},
      {"recently used first with runs", {true, true, false, false}, true, {kNone, kNone, kNone, kNone}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<PhraseItem> phrases;
    // The size is read before the push, so the phrases are named "p0", "p1" and so on.
    for (const bool pinned : c.pinned) phrases.push_back({"p" + std::to_string(phrases.size()), "", pinned});
    const SettingsPage page = build_phrase_page(real_english(), phrases_tab(phrases, c.recent_first));
    std::vector<Marks> marks;
    for (const PageRow& row : page.rows) {
      // Phrase rows share this one id, so the filter keeps them in list order and skips the fixed
      // rows around them.
      if (row.id == "dyn.row") marks.push_back({row.reorder, row.can_move_up, row.reorder_index});
    }
    EXPECT_EQ(marks, c.marks);
  }
}

// Counts copies of the text, not bytes, so a multi-byte character is never split.
std::string repeated(std::string_view text, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += text;
  return out;
}

// The limit counts characters, not bytes: 70 copies of a three-byte character are cut to 64
// copies, which is 192 bytes. White space, including the non-ASCII kinds, collapses to one space
// per run and vanishes at both ends.
TEST(PhrasePage, AClipboardRowShowsItsEntryOnOneLineCutTo64Characters) {
  // Fills all but the last of the 64 places, so the next character in a case lands exactly on the
  // limit.
  const std::string a63(63, 'a');
  struct Case {
    const char* name;
    std::string raw;
    std::string label;
  };
  // Collapsing comes before cutting: "ab \n " shrinks to the three characters "ab ", 21 of those
  // make 63, and one "a" fills the 64th place. A truncated sequence counts as one replacement
  // character, so after 63 letters the bytes E5 AD take the last place and the "b" is dropped. The
  // literals with stray bytes are split in two because a hex escape would otherwise swallow the
  // letters c and d that follow it.
  const Case cases[] = {
      {"line breaks, tabs and spaces", "a\n\tb   c", "a b c"},
      {"blanks at either end", " \r\n a b \t", "a b"},
      {"other white space", "a\u3000b\u00A0c\u2028d\u0085e\u200Af", "a b c d e f"},
      {"a run counts one character", "a" + std::string(100, ' ') + "b", "a b"},
      {"nothing but blanks", " \t\n ", ""},
      {"a hundred characters", std::string(100, 'x'), std::string(64, 'x')},
      {"exactly 64", std::string(64, 'y'), std::string(64, 'y')},
      {"70 CJK characters", repeated("字", 70), repeated("字", 64)},
      {"a cut after a whole sequence", a63 + "字b", a63 + "字"},
      {"four-byte characters count one each", repeated("\U0001F600", 65), repeated("\U0001F600", 64)},
      {"blanks collapse before the cut", repeated("ab \n ", 30), repeated("ab ", 21) + "a"},
      {"a stray byte", "ab\xFF" "cd", "ab\uFFFD" "cd"},
      {"a sequence cut short at the limit", a63 + "\xE5\xAD" "b", a63 + "\uFFFD"},
      {"a sequence cut short at the end", "ok\xE5\xAD", "ok\uFFFD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SettingsPage page = build_phrase_page(real_english(), clipboard_tab({{c.raw, false}}));
    // The single entry is at index 3, right after the fixed rows, even when its preview is empty.
    EXPECT_EQ(page.rows[3].label, c.label);
  }
}

TEST(PhrasePage, AClipboardRowOffersCopyAndDeleteAndNamesPinnedEntries) {
  const SettingsPage page = build_phrase_page(real_english(), clipboard_tab({{"first", false}, {"second", true}}));
  for (std::size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const PageRow& row = page.rows[3 + i];
    // Unlike a phrase row, a clipboard row does nothing on a click and carries no move marks; its
    // buttons are the only way to act on it.
    EXPECT_FALSE(row.action.has_value());
    EXPECT_FALSE(row.reorder.has_value());
    EXPECT_EQ(buttons_of(row),
              (std::vector<RowButton>{{"Copy", RowAction::at(RowActionKind::CopyClipboardEntry, i), true},
                                      {"Delete", RowAction::at(RowActionKind::DeleteClipboardEntry, i), true}}));
  }
  EXPECT_EQ(testing::texts_of(page.rows[3]), (std::array<std::string, 4>{"first", "", "", ""}));
  // The pinned state shows as the sub text, since these rows have no pin button that could reveal
  // it.
  EXPECT_EQ(testing::texts_of(page.rows[4]), (std::array<std::string, 4>{"second", "Pinned", "", ""}));
}

// C3 opens a two-byte sequence that never gets its second byte, and FF cannot occur in UTF-8 at
// all. Each becomes one U+FFFD, in the label and in the sub alike, and the valid letters beside
// them are kept.
TEST(PhrasePage, IllFormedTextInAPhraseIsShownWithReplacementCharacters) {
  const SettingsPage page = build_phrase_page(real_english(), phrases_tab({{"hi\xC3", "\xFF" "x", false}}));
  EXPECT_EQ(page.rows[3].label, "hi\uFFFD");
  EXPECT_EQ(page.rows[3].sub, "\uFFFDx");
}

}  // namespace
}  // namespace tavn::settings_model
