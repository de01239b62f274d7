// SPDX-License-Identifier: Apache-2.0
// The word pack page: its rows before and after a list answer, the hot-word line, the error and
// empty rows, what a running job and offline mode disable, the merged list with its update and
// withdrawn marks, and the entry-count texts.
#include "model/wordpack_page.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "catalog_fixture.h"
#include "page_walk.h"

namespace tavn::settings_model {
namespace {

using testing::buttons_of;
using testing::group_starts_of;
using testing::no_tables;
using testing::options_of;
using testing::real_english;
using testing::row_ids_of;
using testing::row_kinds_of;
using K = RowKindId;

// Feeds hand-made word pack states through build_wordpack_page and checks the rows that come out.
// The helpers form a chain: pack and mixed_state make the input, pack_rows picks the word pack
// rows out of the page, and pack_of and shown_buttons open a row's payload for comparison. Rows
// are passed on as pointers into the page, so a test keeps its page in a local for as long as it
// uses them. Indices 0 to 2 are the fixed language, hot-word and refresh rows, and index 3 is the
// error row when an error is set.
WordPackEntry pack(std::string id, std::string name, std::int64_t version, std::string sha256 = {},
                   bool enabled = true) {
  // The category stays empty and the count is 10 unless a test overwrites them, so such a pack's
  // name and marks can be tested without caring about its sub line.
  return WordPackEntry{.id = std::move(id),
                       .name = std::move(name),
                       .category = {},
                       .sha256 = std::move(sha256),
                       .version = version,
                       .entries = 10,
                       .enabled = enabled};
}

// Uses EXPECT because a gtest ASSERT returns from the function without a value and so needs a void
// one. A row of another kind is recorded as a failure and the caller goes on with an empty
// payload.
const row_kind::WordPack& pack_of(const PageRow& row) {
  const auto* payload = std::get_if<row_kind::WordPack>(&row.kind);
  EXPECT_NE(payload, nullptr) << row.label;
  // Static so that the returned reference stays valid after the call; a plain local would leave it
  // dangling.
  static const row_kind::WordPack none;
  return payload != nullptr ? *payload : none;
}

// A button as label, op and whether it works, for comparing a row's buttons in one go.
struct Shown {
  std::string label;
  // In the expected rows, Download and Update share op 2, Delete has 4, and the switch has 0 on an
  // enabled pack and 1 on a disabled one.
  int op;
  bool enabled;
  // Compares label, op and enabled together, which lets whole button lists go into one EXPECT_EQ.
  friend bool operator==(const Shown&, const Shown&) = default;
  // gtest finds this by argument lookup and prints a mismatch in short form, for example
  // Delete/4/1 for a working Delete button.
  friend void PrintTo(const Shown& b, std::ostream* os) { *os << b.label << "/" << b.op << "/" << b.enabled; }
};

std::vector<Shown> shown_buttons(const PageRow& row) {
  std::vector<Shown> shown;
  for (const PackButton& button : pack_of(row).buttons) shown.push_back({button.label, button.op, button.enabled});
  return shown;
}

// The pointers refer to the page's own row vector, so the page must outlive the result and its
// rows must not be added to or removed meanwhile.
std::vector<const PageRow*> pack_rows(const SettingsPage& page) {
  std::vector<const PageRow*> rows;
  for (const PageRow& row : page.rows) {
    if (kind_id(row.kind) == K::WordPack) rows.push_back(&row);
  }
  return rows;
}

// Labels are taken as shown, with any mark after the name, such as "Xray · Withdrawn".
std::vector<std::string> pack_labels(const SettingsPage& page) {
  std::vector<std::string> labels;
  for (const PageRow* row : pack_rows(page)) labels.push_back(row->label);
  return labels;
}

// Catalog: Alpha (installed at a lower version), Beta (not installed), Gamma (installed, current).
// Installed besides: Xray, which the catalog no longer offers, switched off.
WordPackState mixed_state() {
  // The installed list runs x, g, a while the catalog runs a, b, g, so a page that followed the
  // installed order would not match the expected rows.
  return WordPackState{
      .lang = "mn_cyrl",
      .catalog = std::vector<WordPackEntry>{pack("a", "Alpha", 2), pack("b", "Beta", 1), pack("g", "Gamma", 3)},
      .installed = {pack("x", "Xray", 1, {}, false), pack("g", "Gamma", 3), pack("a", "Alpha", 1)},
  };
}

TEST(WordPackPage, TheFixedRowsAndWhatFollowsThemBeforeAnyListAnswer) {
  struct Case {
    const char* name;
    bool offline;
    bool busy;
    std::string error;
    // Absent means that no list answer has arrived, which is not the same input as an answer with
    // an empty catalog.
    std::optional<WordPackState> state;
    std::vector<std::string_view> ids;
    std::vector<RowKindId> kinds;
    std::string last_label;
  };
  const std::vector<std::string_view> fixed = {"ux.opt.wordpack_lang", "hotwords_enabled", "wordpack.refresh"};
  // Copies the three fixed ids and adds the row expected after them; an empty argument adds none,
  // as in the busy case without an error.
  auto with = [&](std::string_view last) {
    std::vector<std::string_view> ids = fixed;
    if (!last.empty()) ids.push_back(last);
    return ids;
  };
  const WordPackState nothing{.lang = "zh", .catalog = std::vector<WordPackEntry>{}, .installed = {}};
  // The last row follows an order of precedence: an error text wins, then a running job shows
  // nothing, then offline or empty gives its own note. The error row is a ListItem only when
  // online and idle; offline or busy makes it a Note. The refresh row turns into a Note offline
  // but stays a ListItem while busy.
  const std::vector<Case> cases = {
      {"online", false, false, "", std::nullopt, with("wordpack.empty"),
       {K::Dropdown, K::Toggle, K::ListItem, K::Note}, "No downloadable lexicons for this language yet"},
      {"offline", true, false, "", std::nullopt, with("wordpack.offline"),
       {K::Dropdown, K::Toggle, K::Note, K::Note}, "Cloud lexicons are unavailable in offline mode"},
      {"an answer that lists nothing", false, false, "", nothing, with("wordpack.empty"),
       {K::Dropdown, K::Toggle, K::ListItem, K::Note}, "No downloadable lexicons for this language yet"},
      {"an error replaces the empty row", false, false, "Couldn't reach the server", std::nullopt, with("dyn.row"),
       {K::Dropdown, K::Toggle, K::ListItem, K::ListItem}, "Couldn't reach the server"},
      {"an error offline is a note", true, false, "timed out", std::nullopt, with("dyn.row"),
       {K::Dropdown, K::Toggle, K::Note, K::Note}, "timed out"},
      {"busy adds no empty row", false, true, "", std::nullopt, with(""), {K::Dropdown, K::Toggle, K::ListItem},
       "Cloud lexicons"},
      {"busy with an error", false, true, "timed out", std::nullopt, with("dyn.row"),
       {K::Dropdown, K::Toggle, K::ListItem, K::Note}, "timed out"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PageData data{
        .offline_mode = c.offline, .wordpack_busy = c.busy, .wordpack_error = c.error, .wordpack_state = c.state};
    const SettingsPage page = build_wordpack_page(real_english(), data);
    EXPECT_EQ(page.id, "wordpacks");
    EXPECT_EQ(page.icon, IconKind::CloudDownload);
    EXPECT_EQ(row_ids_of(page), c.ids);
    EXPECT_EQ(row_kinds_of(page), c.kinds);
    // The same starts hold for three rows and for four, so the row added at the end joins the
    // refresh row's group.
    EXPECT_EQ(group_starts_of(page), (std::vector<std::size_t>{2, 3}));
    // Calling back() on an empty vector is undefined, so the case has to stop here if there are no
    // rows.
    ASSERT_FALSE(page.rows.empty());
    EXPECT_EQ(page.rows.back().label, c.last_label);
  }
}

TEST(WordPackPage, FixedRowTexts) {
  // The error text is what puts the Retry row at index 3; without it that place would hold the
  // empty note, which has a different id and kind.
  const SettingsPage page = build_wordpack_page(real_english(), PageData{.wordpack_error = "boom"});
  EXPECT_EQ(page.title, "Cloud lexicons");
  EXPECT_EQ(page.rows[0].label, "Language");
  EXPECT_EQ(options_of(page.rows[0]),
            (std::vector<std::string>{"Traditional Mongolian", "Cyrillic Mongolian", "Chinese"}));
  EXPECT_EQ(page.rows[1].label, "Update hot words automatically");
  EXPECT_EQ(page.rows[1].icon, IconKind::Flame);
  EXPECT_EQ(page.rows[2].label, "Cloud lexicons");
  // The size is asserted before the button is indexed, so a missing button ends the test instead
  // of reading past the end.
  ASSERT_EQ(buttons_of(page.rows[2]).size(), 1U);
  EXPECT_EQ(buttons_of(page.rows[2])[0].label, "Refresh list");
  EXPECT_EQ(buttons_of(page.rows[2])[0].action, RowAction(RowActionKind::RefreshWordPacks));
  ASSERT_EQ(buttons_of(page.rows[3]).size(), 1U);
  EXPECT_EQ(buttons_of(page.rows[3])[0].label, "Retry");
  EXPECT_EQ(buttons_of(page.rows[3])[0].action, RowAction(RowActionKind::RetryWordPacks));
  EXPECT_TRUE(buttons_of(page.rows[3])[0].enabled);
}

// The hot-word count shows beneath the automatic-update switch, and nothing when there is none.
TEST(WordPackPage, TheHotWordSwitchShowsTheHotWordLineBeneath) {
  for (const std::string line : {"", "1234 entries"}) {
    SCOPED_TRACE(line);
    // The line must survive a running job unchanged, unlike the refresh row, whose sub becomes
    // "Working…".
    for (const bool busy : {false, true}) {
      const SettingsPage page =
          build_wordpack_page(real_english(), PageData{.wordpack_busy = busy, .hotwords_line = line});
      ASSERT_GE(page.rows.size(), 2U);
      EXPECT_EQ(page.rows[1].id, "hotwords_enabled");
      EXPECT_EQ(page.rows[1].sub, line);
    }
  }
}

// A running job leaves every control and pack button unusable; without one they all work.
TEST(WordPackPage, ARunningJobDisablesEveryControl) {
  for (const bool busy : {false, true}) {
    SCOPED_TRACE(busy ? "busy" : "idle");
    // Error and state are set together, so one page holds the fixed rows, the error row at index 3
    // and all four packs.
    const SettingsPage page = build_wordpack_page(
        real_english(), PageData{.wordpack_busy = busy, .wordpack_error = "boom", .wordpack_state = mixed_state()});
    EXPECT_EQ(page.rows[0].enabled, !busy);
    EXPECT_EQ(page.rows[1].enabled, !busy);
    EXPECT_EQ(page.rows[2].sub, busy ? "Working…" : "");
    ASSERT_EQ(buttons_of(page.rows[2]).size(), 1U);
    EXPECT_EQ(buttons_of(page.rows[2])[0].enabled, !busy);
    EXPECT_EQ(kind_id(page.rows[3].kind), busy ? K::Note : K::ListItem);
    const std::vector<const PageRow*> packs = pack_rows(page);
    ASSERT_EQ(packs.size(), 4U);
    std::size_t buttons = 0;
    for (const PageRow* row : packs) {
      for (const PackButton& button : pack_of(*row).buttons) {
        EXPECT_EQ(button.enabled, !busy) << row->label << " " << button.label;
        ++buttons;
      }
    }
    // Alpha has three buttons, Beta one, Gamma and Xray two each, eight in total. Without this
    // count the loop above would also pass on rows that had lost their buttons.
    EXPECT_EQ(buttons, 3U + 1U + 2U + 2U);
  }
}

// The catalog sets the order, and installed packs it does not list follow. Alpha is offered at 2
// and installed at 1, so it gains Update; Beta is not installed and has only Download; Gamma
// matches at 3.
TEST(WordPackPage, CatalogPacksInOrderThenWithdrawnInstalledPacksWithTheirButtons) {
  const SettingsPage page = build_wordpack_page(real_english(), PageData{.wordpack_state = mixed_state()});
  EXPECT_EQ(pack_labels(page),
            (std::vector<std::string>{"Alpha · Update available", "Beta", "Gamma", "Xray · Withdrawn"}));
  const std::vector<const PageRow*> rows = pack_rows(page);
  ASSERT_EQ(rows.size(), 4U);
  const std::vector<std::vector<Shown>> buttons = {
      {{"Update", 2, true}, {"Delete", 4, true}, {"Enable / disable", 0, true}},
      {{"Download", 2, true}},
      {{"Delete", 4, true}, {"Enable / disable", 0, true}},
      {{"Delete", 4, true}, {"Enable / disable", 1, true}},
  };
  const std::vector<std::string> ids = {"a", "b", "g", "x"};
  const std::vector<std::string> names = {"Alpha", "Beta", "Gamma", "Xray"};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(names[i]);
    // Every pack row has the same row id, so the payload's language and pack id are what tell the
    // packs apart.
    EXPECT_EQ(rows[i]->id, "dyn.row");
    EXPECT_EQ(shown_buttons(*rows[i]), buttons[i]);
    EXPECT_EQ(pack_of(*rows[i]).lang, "mn_cyrl");
    EXPECT_EQ(pack_of(*rows[i]).pack_id, ids[i]);
    // The payload keeps the bare name: "Alpha", although the row's label reads "Alpha · Update
    // available".
    EXPECT_EQ(pack_of(*rows[i]).name, names[i]);
    EXPECT_FALSE(rows[i]->group_start);
  }
  // Rows listed: no empty row after them.
  EXPECT_EQ(kind_id(page.rows.back().kind), K::WordPack);
}

// A checksum in the catalog that differs from the installed one means an update even at equal
// versions, as with "def" against "abc" at 3. An empty catalog checksum is not compared, and then
// only a higher version counts: 4 over 3 is an update, 2 over 3 is not.
TEST(WordPackPage, AnInstalledPackIsUpToDateUnlessTheCatalogHasANewerVersionOrAnotherChecksum) {
  struct Case {
    const char* name;
    std::int64_t offered_version;
    std::string offered_sha;
    std::int64_t local_version;
    // May be empty for a copy with no recorded checksum, which then differs from any checksum the
    // catalog gives.
    std::string local_sha;
    bool has_update;
  };
  const Case cases[] = {
      {"no checksum, same version", 3, "", 3, "abc", false},
      {"no checksum, older catalog", 2, "", 3, "abc", false},
      {"no checksum, newer catalog", 4, "", 3, "abc", true},
      {"same checksum and version", 3, "abc", 3, "abc", false},
      {"another checksum", 3, "def", 3, "abc", true},
      {"a checksum where the copy has none", 3, "abc", 3, "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<WordPackEntry> catalog = {pack("p", "Pack", c.offered_version, c.offered_sha)};
    const WordPackState state{
        .lang = "zh", .catalog = catalog, .installed = {pack("p", "Pack", c.local_version, c.local_sha)}};
    const SettingsPage page = build_wordpack_page(real_english(), PageData{.wordpack_state = state});
    EXPECT_EQ(pack_labels(page), (std::vector<std::string>{c.has_update ? "Pack · Update available" : "Pack"}));
    const std::vector<const PageRow*> rows = pack_rows(page);
    ASSERT_EQ(rows.size(), 1U);
    // An update adds one button to Delete and the switch, which are there either way.
    EXPECT_EQ(pack_of(*rows[0]).buttons.size(), c.has_update ? 3U : 2U);
  }
}

// Withdrawal can only be judged against a catalog. With nullopt the packs keep plain names, while
// an empty catalog is a real answer that lists neither of them.
TEST(WordPackPage, WithoutACatalogTheInstalledPacksArePlainAndAnEmptyCatalogWithdrawsThemAll) {
  struct Case {
    const char* name;
    std::optional<std::vector<WordPackEntry>> catalog;
    std::vector<std::string> labels;
  };
  const Case cases[] = {
      {"no catalog in the answer", std::nullopt, {"Pine", "Quail"}},
      {"an empty catalog", std::vector<WordPackEntry>{}, {"Pine · Withdrawn", "Quail · Withdrawn"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const WordPackState state{
        .lang = "mvf", .catalog = c.catalog, .installed = {pack("p", "Pine", 1), pack("q", "Quail", 1, {}, false)}};
    const SettingsPage page = build_wordpack_page(real_english(), PageData{.wordpack_state = state});
    EXPECT_EQ(pack_labels(page), c.labels);
    const std::vector<const PageRow*> rows = pack_rows(page);
    ASSERT_EQ(rows.size(), 2U);
    // Both cases expect the same buttons, so the withdrawn mark changes the label and nothing
    // else. Quail is switched off, hence op 1 on its switch.
    EXPECT_EQ(shown_buttons(*rows[0]), (std::vector<Shown>{{"Delete", 4, true}, {"Enable / disable", 0, true}}));
    EXPECT_EQ(shown_buttons(*rows[1]), (std::vector<Shown>{{"Delete", 4, true}, {"Enable / disable", 1, true}}));
  }
}

// Update and Download stay in place but do not work offline, while Delete and the switch do. This
// differs from a running job, which disables all of them along with the language and hot-word
// rows.
TEST(WordPackPage, OfflineFetchingIsDisabledWhileRemovingAndSwitchingStayUsable) {
  const SettingsPage page =
      build_wordpack_page(real_english(), PageData{.offline_mode = true, .wordpack_state = mixed_state()});
  EXPECT_EQ(kind_id(page.rows[2].kind), K::Note);
  EXPECT_TRUE(page.rows[0].enabled);
  EXPECT_TRUE(page.rows[1].enabled);
  const std::vector<const PageRow*> rows = pack_rows(page);
  ASSERT_EQ(rows.size(), 4U);
  EXPECT_EQ(shown_buttons(*rows[0]),
            (std::vector<Shown>{{"Update", 2, false}, {"Delete", 4, true}, {"Enable / disable", 0, true}}));
  EXPECT_EQ(shown_buttons(*rows[1]), (std::vector<Shown>{{"Download", 2, false}}));
  EXPECT_EQ(shown_buttons(*rows[2]), (std::vector<Shown>{{"Delete", 4, true}, {"Enable / disable", 0, true}}));
  EXPECT_EQ(shown_buttons(*rows[3]), (std::vector<Shown>{{"Delete", 4, true}, {"Enable / disable", 1, true}}));
}

// The entry count fills the catalog text's placeholder, or follows it after a space when it has
// none; the category, when there is one, comes first.
TEST(WordPackPage, TheSubIsTheCategoryAndTheEntryCount) {
  // The tables below are given this object's address, so it has to outlive every case that uses
  // it. Filling both slots with it leaves no second table to supply a text with a placeholder.
  static const UiStringTable no_placeholder =
      parse_ui_string_table("en", R"({"wordpack.entry_count": "entries:"})");
  struct Case {
    const char* name;
    UiTables strings;
    std::string category;
    std::uint64_t entries;
    std::string sub;
  };
  // The largest count is the top of the unsigned 64-bit range and would come out as -1 through a
  // signed conversion. With no tables the key itself serves as the text; it has no placeholder, so
  // the 5 follows after a space.
  const Case cases[] = {
      {"English", real_english(), "", 1234, "1234 entries"},
      {"with a category", real_english(), "Place names", 7, "Place names · 7 entries"},
      {"Chinese", ui_string_tables(UiLanguage::Zh), "", 0, "0 条"},
      {"the largest count", real_english(), "", 18446744073709551615ULL, "18446744073709551615 entries"},
      {"a text without a placeholder", UiTables{&no_placeholder, &no_placeholder}, "", 42, "entries: 42"},
      {"no catalog", no_tables(), "Names", 5, "Names · wordpack.entry_count 5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WordPackEntry offered = pack("c", "Counted", 1);
    offered.category = c.category;
    offered.entries = c.entries;
    // With nothing installed, the one offered pack gives the page's single pack row.
    const WordPackState state{.lang = "zh", .catalog = std::vector<WordPackEntry>{offered}, .installed = {}};
    const SettingsPage page = build_wordpack_page(c.strings, PageData{.wordpack_state = state});
    const std::vector<const PageRow*> rows = pack_rows(page);
    ASSERT_EQ(rows.size(), 1U);
    EXPECT_EQ(rows[0]->sub, c.sub);
  }
}

// An installed pack's own name and count show when the catalog does not list it; a catalog
// pack's come from the catalog.
TEST(WordPackPage, TextsOfAListedPackComeFromWhereItIsListed) {
  // Both entries have the id "a" but differ in name and count, which shows which source is used.
  // Equal versions and empty checksums keep an update mark out of the label.
  WordPackEntry offered = pack("a", "Catalog name", 1);
  offered.entries = 100;
  WordPackEntry local = pack("a", "Local name", 1);
  local.entries = 90;
  WordPackEntry retired = pack("r", "Retired name", 1);
  retired.entries = 5;
  retired.category = "Old";
  const WordPackState state{
      .lang = "zh", .catalog = std::vector<WordPackEntry>{offered}, .installed = {local, retired}};
  const SettingsPage page = build_wordpack_page(real_english(), PageData{.wordpack_state = state});
  const std::vector<const PageRow*> rows = pack_rows(page);
  // Three entries give two rows, because the offered and the local pack are merged by id.
  ASSERT_EQ(rows.size(), 2U);
  EXPECT_EQ(rows[0]->label, "Catalog name");
  EXPECT_EQ(rows[0]->sub, "100 entries");
  EXPECT_EQ(rows[1]->label, "Retired name · Withdrawn");
  EXPECT_EQ(rows[1]->sub, "Old · 5 entries");
}

}  // namespace
}  // namespace tavn::settings_model
