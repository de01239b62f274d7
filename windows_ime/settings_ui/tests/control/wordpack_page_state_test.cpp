// SPDX-License-Identifier: Apache-2.0
// What the word packs page takes from a reply: the catalog and installed packs, and the hot-word
// line under the automatic-update switch.
#include "control/wordpack_page_state.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tavn::settings_control {
namespace {

using settings_model::WordPackEntry;

// Pack "a" is in both lists with different versions, 3 in the cloud and 2 installed. Each list
// must keep its own values: the installed entry is neither refreshed from the catalog nor moved
// ahead of "z" to match it. Fields the page has no use for, such as description, size and etag,
// have no counterpart in the expected entries.
TEST(WordPackPageState, TheCloudListIsTheCatalogAndTheInstalledPacksKeepTheirOrderAndSwitch) {
  Snapshot snapshot;
  snapshot.lang = "mn_cyrl";
  snapshot.remote = std::vector<WordPackMeta>{
      {.id = "a", .lang = "mn_cyrl", .name = "Alpha", .category = "Places", .description = "not shown",
       .sha256 = "aa", .version = 3, .entry_count = 120, .size = 9},
      {.id = "b", .name = "Beta", .entry_count = -4}};
  snapshot.installed = {
      {.id = "z", .name = "Zulu", .category = "Old", .sha256 = "zz", .etag = "e", .version = 1, .entry_count = 7,
       .enabled = false, .downloaded_at = 5},
      {.id = "a", .name = "Alpha", .version = 2, .entry_count = 100, .enabled = true}};
  const settings_model::WordPackState state = word_pack_state(snapshot);
  EXPECT_EQ(state.lang, "mn_cyrl");
  ASSERT_TRUE(state.catalog.has_value());
  // A negative count is raised to zero on the way to the page: Beta arrives with -4 and is listed
  // with 0 entries.
  EXPECT_EQ(*state.catalog,
            (std::vector<WordPackEntry>{
                {.id = "a", .name = "Alpha", .category = "Places", .sha256 = "aa", .version = 3, .entries = 120},
                {.id = "b", .name = "Beta", .entries = 0}}));
  EXPECT_EQ(state.installed,
            (std::vector<WordPackEntry>{
                {.id = "z", .name = "Zulu", .category = "Old", .sha256 = "zz", .version = 1, .entries = 7,
                 .enabled = false},
                {.id = "a", .name = "Alpha", .version = 2, .entries = 100, .enabled = true}}));
}

TEST(WordPackPageState, NoCloudListStaysNoneAndAnEmptyOneStaysEmpty) {
  Snapshot snapshot;
  snapshot.lang = "zh";
  EXPECT_EQ(word_pack_state(snapshot).catalog, std::nullopt);
  // emplace() with no arguments makes the optional hold an empty vector. The page state must keep
  // this apart from no list at all, so a conversion that tests for emptiness instead of presence
  // would fail here.
  snapshot.remote.emplace();
  EXPECT_EQ(word_pack_state(snapshot).catalog, std::vector<WordPackEntry>{});
}

TEST(WordPackPageState, TheHotWordLineShowsOnlyWhenTheSettingTheServiceAndAHotWordStateAllSaySo) {
  // UiTables takes pointers to the tables, so these must outlive each case that uses them; static
  // storage ensures that.
  static const UiStringTable without_placeholder =
      parse_ui_string_table("en", R"({"wordpack.entry_count": "hot words:"})");
  static const UiStringTable placeholder_inside =
      parse_ui_string_table("en", R"json({"wordpack.entry_count": "({} in all)"})json");
  const UiTables english = ui_string_tables(UiLanguage::En);
  Snapshot on;
  on.lang = "zh";
  on.hotwords_enabled = true;
  on.hotwords = HotState{.etag = "e", .refreshed_at = 1, .entry_count = 1234};
  Snapshot service_off = on;
  service_off.hotwords_enabled = false;
  Snapshot no_state = on;
  no_state.hotwords.reset();
  // A default HotState is still a state, so its line reads "0 entries". Only a missing state, as
  // in no_state, hides the line.
  Snapshot empty_list = on;
  empty_list.hotwords = HotState{};
  struct Case {
    const char* name;
    UiTables strings;
    const Snapshot* snapshot;
    bool setting_on;
    std::string line;
  };
  // The count replaces "{}" wherever it stands in the text. A translation without the placeholder
  // gets a space and the count appended, so "hot words:" becomes "hot words: 1234" and the number
  // is not lost. The last four rows each break one condition while the others hold, which shows
  // that each can hide the line by itself. The null snapshot stands for no reply yet and must not
  // be dereferenced.
  const Case cases[] = {
      {"all on", english, &on, true, "1234 entries"},
      {"no entries yet", english, &empty_list, true, "0 entries"},
      {"the count inside the text", UiTables{&placeholder_inside, &placeholder_inside}, &on, true, "(1234 in all)"},
      {"a text without a placeholder", UiTables{&without_placeholder, &without_placeholder}, &on, true,
       "hot words: 1234"},
      {"no snapshot", english, nullptr, true, ""},
      {"the setting off", english, &on, false, ""},
      {"hot words off in the service", english, &service_off, true, ""},
      {"no hot-word state", english, &no_state, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(hotwords_line(c.strings, c.snapshot, c.setting_on), c.line);
  }
}

}  // namespace
}  // namespace tavn::settings_control
