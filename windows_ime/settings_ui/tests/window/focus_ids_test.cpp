// SPDX-License-Identifier: Apache-2.0
// The focus ids: one text per kind of item, made from the page model alone, so that they come out
// the same for the same content after every rebuild of the pages and their layout.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "focus_test_support.h"
#include "model/row_ids.h"

namespace tavn::settings_window {
namespace {

namespace kinds = settings_model::row_kind;
using settings_layout::HitItem;
using settings_layout::HitKind;
using settings_model::PageRow;
using testing::FocusStateTest;

PageRow row_of(std::string_view id, settings_model::RowKind kind, std::string label = "Row", std::string sub = "") {
  PageRow row;
  row.id = id;
  row.kind = std::move(kind);
  row.label = std::move(label);
  row.sub = std::move(sub);
  return row;
}

settings_model::RowButton button(bool enabled = true) {
  return {"Go", settings_model::RowAction(settings_model::RowActionKind::ImportPhrases), enabled};
}

settings_model::RowAction send_code() { return settings_model::RowAction(settings_model::RowActionKind::SendSmsCode); }

// One row of every kind the table names, on the second of two pages.
settings_model::SettingsPage kinds_page() {
  settings_model::SettingsPage page;
  page.id = "kinds";
  page.title = "Kinds";
  page.rows = {
      row_of("key_sound", kinds::Toggle{}),                                                     // 0
      row_of("hk.voice", kinds::Shortcut{}),                                                    // 1
      row_of("skin", kinds::Segmented{{"a", "b", "c"}}),                                        // 2
      row_of("theme", kinds::Segmented{{"a", "b", "c"}}),                                       // 3
      row_of("fuzzy", kinds::MaskChecks{{"a", "b", "c", "d"}}),                                 // 4
      row_of(settings_model::kDataRowId,
             kinds::WordPack{.lang = "zh", .pack_id = "med", .name = "Medicine",
                             .buttons = {{"d", true, 2}, {"r", true, 4}, {"off", true, 0}, {"on", true, 1},
                                         {"3", true, 3}, {"?", true, 7}}},
             "Medicine", "1200"),                                                                // 5
      row_of(settings_model::kDataRowId, kinds::ListItem{{button(), button(), button()}}, "你好", "nh"),  // 6
      row_of("sync.buttons", kinds::ButtonsRow{{button(), button()}, true}),                    // 7
      row_of("phrase.actions", kinds::ButtonBar{{button()}}),                                   // 8
      row_of("ux.txt.login_code",
             kinds::TextFieldButton{.button_action = send_code(), .button_id = "account.send_code"}),  // 9
      row_of("key_sound_volume", kinds::Slider{.min = 10, .max = 100, .step = 5}),              // 10
      row_of("ux.txt.device_name", kinds::TextField{}),                                         // 11
      row_of("about.version", kinds::Note{}),                                                   // 12
  };
  return page;
}

class ItemFocusId : public FocusStateTest {
 protected:
  void SetUp() override {
    FocusStateTest::SetUp();
    show_pages({testing::plain_page("input", "Input"), kinds_page()}, 1);
  }
  std::string key(std::uint64_t row) const {
    return settings_model::accessible_row_id(state_.page_models[1].rows[row], row);
  }
};

TEST_F(ItemFocusId, OneTextPerKind) {
  struct Case {
    const char* what;
    HitItem item;
    std::optional<std::string> id;
  };
  const std::string pack = "wordpack.zh.med.";
  const Case cases[] = {
      {"navigation entry: its page", {HitKind::NavHit, 0, 0, {}}, "section.input"},
      {"navigation entry of the current page", {HitKind::NavHit, 1, 0, {}}, "section.kinds"},
      {"navigation entry past the pages", {HitKind::NavHit, 2, 0, {}}, std::nullopt},
      {"switch", {HitKind::SwitchHit, 0, 0, {}}, "key_sound"},
      {"switch of a shortcut row", {HitKind::SwitchHit, 1, 0, {}}, "hk.voice.enabled"},
      {"option of a row with an option table", {HitKind::OptionHit, 2, 2, {}}, "skin.pine"},
      {"option past the table", {HitKind::OptionHit, 2, 40, {}}, "skin.choice.40"},
      {"option of another row", {HitKind::OptionHit, 3, 1, {}}, "theme.choice.1"},
      {"bit", {HitKind::MaskHit, 4, 3, {}}, "fuzzy.bit.3"},
      {"word-pack download", {HitKind::ChipHit, 5, 0, {}}, pack + "download"},
      {"word-pack remove", {HitKind::ChipHit, 5, 1, {}}, pack + "remove"},
      {"word-pack disable", {HitKind::ChipHit, 5, 2, {}}, pack + "enabled"},
      {"word-pack enable", {HitKind::ChipHit, 5, 3, {}}, pack + "enabled"},
      {"word-pack code 3", {HitKind::ChipHit, 5, 4, {}}, pack + "enabled"},
      {"word-pack code it does not know", {HitKind::ChipHit, 5, 5, {}}, std::nullopt},
      {"word-pack button past the buttons", {HitKind::ChipHit, 5, 6, {}}, std::nullopt},
      {"word-pack kind on another row", {HitKind::ChipHit, 0, 0, {}}, std::nullopt},
      {"list entry of a data row", {HitKind::SideButtonHit, 6, 2, {}}, key(6) + ".2"},
      {"list entry of a buttons row", {HitKind::SideButtonHit, 7, 1, {}}, "sync.buttons.1"},
      {"list entry of a button bar", {HitKind::SideButtonHit, 8, 0, {}}, "phrase.actions.0"},
      {"list entry of the text row: its button's id", {HitKind::SideButtonHit, 9, 0, {}}, "account.send_code"},
      {"list entry of another kind", {HitKind::SideButtonHit, 0, 0, {}}, std::nullopt},
      {"drag handle", {HitKind::GripHit, 6, 0, {}}, key(6) + ".handle"},
      {"slider", {HitKind::SliderHit, 10, 0, {}}, "key_sound_volume"},
      {"text field", {HitKind::FieldHit, 11, 0, {}}, "ux.txt.device_name"},
      {"button", {HitKind::ButtonHit, 12, 0, {}}, "about.version"},
      {"option menu", {HitKind::DropdownHit, 3, 0, {}}, "theme"},
      {"shortcut recorder", {HitKind::ShortcutHit, 1, 0, {}}, "hk.voice"},
      {"row action of a data row", {HitKind::RowHit, 6, 0, {}}, key(6)},
      {"row past the page", {HitKind::SwitchHit, 13, 0, {}}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(item_focus_id(state_, c.item), c.id);
  }
  EXPECT_TRUE(key(6).starts_with("dyn.row.6.")) << key(6);
}

TEST_F(ItemFocusId, NoneWithoutAValidPage) {
  state_.current_page = 2;
  EXPECT_EQ(item_focus_id(state_, {HitKind::SwitchHit, 0, 0, {}}), std::nullopt);
  EXPECT_EQ(item_focus_id(state_, {HitKind::NavHit, 0, 0, {}}), "section.input") << "a page is named by the list";
  EXPECT_TRUE(focus_targets(state_).empty());
}

// Every item of the real pages, before and after the pages are rebuilt and laid out again.
class FocusIdsOfRealPages : public FocusStateTest {
 protected:
  void SetUp() override {
    FocusStateTest::SetUp();
    state_.page_data.phrases = testing::phrases({{"早上好", true}, {"晚安", true}, {"谢谢", false}, {"再见", false}});
    state_.page_data.phrases[2].shortcut = "xx";
    settings_model::WordPackState packs;
    packs.lang = "zh";
    packs.catalog = std::vector<settings_model::WordPackEntry>{{"med", "Medicine", "Science", "", 2, 1200},
                                                               {"law", "Law", "", "", 1, 800}};
    packs.installed = {{"med", "Medicine", "Science", "", 1, 1100, true}};
    state_.page_data.wordpack_state = packs;
  }

  std::map<std::string, std::vector<std::string>> ids_of_every_page() {
    std::map<std::string, std::vector<std::string>> ids;
    refresh_page(state_);
    for (std::size_t page = 0; page < state_.page_models.size(); ++page) {
      state_.current_page = page;
      relayout(state_);
      std::vector<std::string>& of_page = ids[std::string(state_.page_models[page].id)];
      for (const HitItem& item : state_.layout.items) {
        of_page.push_back(item_focus_id(state_, item).value_or("(none)"));
      }
    }
    return ids;
  }
};

TEST_F(FocusIdsOfRealPages, AreTheSameAfterTheRebuild) {
  const auto before = ids_of_every_page();
  ASSERT_TRUE(before.contains("phrase"));
  ASSERT_TRUE(before.contains("wordpacks"));
  // Another window size lays the rows out elsewhere; the ids do not move with them.
  state_.client_width = 1400;
  state_.client_height = 900;
  state_.scroll_offset = 120.0F;
  EXPECT_EQ(ids_of_every_page(), before);
  const auto& phrase = before.at("phrase");
  EXPECT_EQ(std::ranges::count_if(phrase, [](const std::string& id) { return id.ends_with(".handle"); }), 4)
      << "every phrase has a handle while each has a neighbour of its pin state";
  const auto& packs = before.at("wordpacks");
  EXPECT_NE(std::ranges::find(packs, "wordpack.zh.law.download"), packs.end());
  EXPECT_NE(std::ranges::find(packs, "wordpack.zh.med.remove"), packs.end());
}

TEST_F(FocusIdsOfRealPages, NameEveryEntryOfAFocusListOnce) {
  // Tab finds the entry it leaves by its id: two entries of one id would hold it between them.
  refresh_page(state_);
  for (std::size_t page = 0; page < state_.page_models.size(); ++page) {
    state_.current_page = page;
    relayout(state_);
    SCOPED_TRACE(std::string(state_.page_models[page].id));
    const std::vector<std::string> ids = testing::focus_ids(state_);
    std::multiset<std::string> seen(ids.begin(), ids.end());
    for (const std::string& id : ids) EXPECT_EQ(seen.count(id), 1U) << id;
  }
}

TEST_F(FocusIdsOfRealPages, ADataRowsIdChangesWithItsContent) {
  show_page("phrase");
  const std::vector<std::string> before = testing::focus_ids(state_);
  state_.page_data.phrases[0].text = "早安";
  show_page("phrase");
  const std::vector<std::string> after = testing::focus_ids(state_);
  ASSERT_EQ(before.size(), after.size());
  EXPECT_NE(before, after);
  std::size_t changed = 0;
  for (std::size_t i = 0; i < before.size(); ++i) changed += before[i] != after[i] ? 1 : 0;
  EXPECT_GT(changed, 0U);
  EXPECT_LT(changed, before.size() / 2) << "only the edited phrase's entries change";
}

}  // namespace
}  // namespace tavn::settings_window
