// SPDX-License-Identifier: Apache-2.0
// The accessibility list of the real pages against tables recorded beside this test
// (TAVN_RECORD_GOLDENS=1 writes them anew), and the rules each table relies on: the current
// section, rectangles that follow the window, the focused field, the dialog's list.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "focus_test_support.h"
#include "model/page_names.h"
#include "uia/caption_button_nodes.h"
#include "platform/window_system/message_loop.h"
#include "platform/window_system/window_focus.h"
#include "platform/window_system/window_objects.h"
#include "window/accessibility_nodes.h"

namespace tavn::settings_window {
namespace {

using settings_uia::AccessibleNode;

std::string table_of(const std::vector<AccessibleNode>& nodes) {
  std::ostringstream out;
  for (const AccessibleNode& node : nodes) {
    out << node.id << '\t' << node.name << '\t' << node.help_text << '\t' << node.value << '\t' << node.control_type
        << '\t' << node.bounds.left << ',' << node.bounds.top << ',' << node.bounds.width << ','
        << node.bounds.height << '\t' << (node.has_focus ? "focused" : "-") << '\n';
  }
  return out.str();
}

class AccessibilityNodes : public testing::FocusStateTest {
 protected:
  void SetUp() override {
    FocusStateTest::SetUp();
    state_.page_data.phrases = testing::phrases({{"早上好", true}, {"晚安", true}, {"谢谢", false}});
    settings_model::WordPackState packs;
    packs.lang = "zh";
    packs.catalog = std::vector<settings_model::WordPackEntry>{{"med", "Medicine", "Science", "", 2, 1200},
                                                               {"law", "Law", "", "", 1, 800}};
    packs.installed = {{"med", "Medicine", "Science", "", 1, 1100, true}};
    state_.page_data.wordpack_state = packs;
  }

  std::vector<AccessibleNode> nodes(double x = 40, double y = 30) const {
    return build_accessibility_nodes(state_, x, y);
  }
  const AccessibleNode* node(const std::vector<AccessibleNode>& list, std::string_view id) const {
    for (const AccessibleNode& n : list) {
      if (n.id == id) return &n;
    }
    return nullptr;
  }
};

TEST_F(AccessibilityNodes, RealPagesMatchTheirRecordedTables) {
  const bool record = std::getenv("TAVN_RECORD_GOLDENS") != nullptr;
  for (const std::string_view page : {"appearance", "phrase", "wordpacks"}) {
    SCOPED_TRACE(page);
    show_page(page);
    state_.focused_item_id = "section." + std::string(page);
    const std::string table = table_of(nodes());
    const std::string path = std::string(TAVN_WINDOW_GOLDENS_DIR) + "/accessibility/" + std::string(page) + ".tsv";
    if (record) {
      std::ofstream(path, std::ios::binary) << table;
      continue;
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << "no table recorded at " << path;
    std::stringstream recorded;
    recorded << in.rdbuf();
    EXPECT_EQ(table, recorded.str());
  }
}

TEST_F(AccessibilityNodes, OnlyTheCurrentSectionIsSelected) {
  show_page("phrase");
  const std::string selected = localized_text(state_ui_tables(state_), "a11y.selected");
  std::size_t sections = 0;
  for (const AccessibleNode& n : nodes()) {
    if (!n.id.starts_with("section.")) continue;
    ++sections;
    EXPECT_EQ(n.value, n.id == "section.phrase" ? selected : "") << n.id;
    EXPECT_EQ(n.control_type, 50000) << n.id;
  }
  EXPECT_EQ(sections, state_.layout.frame_items.size());
  EXPECT_FALSE(selected.empty());
}

TEST_F(AccessibilityNodes, RectanglesMoveWithTheWindowAndNothingElseChanges) {
  show_page("appearance");
  const std::vector<AccessibleNode> before = nodes(40, 30);
  std::vector<AccessibleNode> moved = nodes(140, 80);
  ASSERT_EQ(before.size(), moved.size());
  ASSERT_FALSE(before.empty());
  for (std::size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(moved[i].bounds.left - before[i].bounds.left, 100) << moved[i].id;
    EXPECT_EQ(moved[i].bounds.top - before[i].bounds.top, 50) << moved[i].id;
    moved[i].bounds = before[i].bounds;
    EXPECT_EQ(moved[i], before[i]);
  }
}

TEST_F(AccessibilityNodes, RectanglesAreTheLayoutsPlusTheOrigin) {
  show_page("phrase");
  const std::vector<AccessibleNode> list = nodes(40, 30);
  const auto& item = state_.layout.frame_items.front();
  const AccessibleNode* section = node(list, "section." + std::string(state_.page_models[item.row].id));
  ASSERT_NE(section, nullptr);
  EXPECT_EQ(section->bounds, (settings_uia::NodeBounds{item.rect.x + 40.0, item.rect.y + 30.0, item.rect.width,
                                                       item.rect.height}));
  const AccessibleNode* close = node(list, settings_uia::kCloseNodeId);
  ASSERT_NE(close, nullptr);
  EXPECT_EQ(close->bounds.left, state_.layout.caption_buttons[2].x + 40.0);
}

TEST_F(AccessibilityNodes, TheFocusedTextFieldsNodeIsFocusedAlone) {
  settings_model::SettingsPage page = testing::plain_page("fields", "Fields");
  settings_model::PageRow field;
  field.id = "ux.txt.device_name";
  field.label = "Device name";
  field.kind = settings_model::row_kind::TextField{};
  page.rows.push_back(field);
  show_pages({testing::plain_page("input", "Input"), std::move(page)}, 1);
  // Where the text-field focus handler leaves the focus: the row id.
  state_.focused_item_id = "ux.txt.device_name";
  std::size_t focused = 0;
  for (const AccessibleNode& n : nodes()) {
    if (!n.has_focus) continue;
    ++focused;
    EXPECT_EQ(n.id, "ux.txt.device_name");
    EXPECT_EQ(n.control_type, 50004);
  }
  EXPECT_EQ(focused, 1U);
}

TEST_F(AccessibilityNodes, AnOpenDialogHidesThePage) {
  show_page("appearance");
  state_.focused_item_id = "section.appearance";
  state_.confirm_dialog = make_confirm_dialog(state_ui_tables(state_), "Reset?", "Everything goes back.", "ui.ok", true, 7);
  const std::vector<AccessibleNode> list = nodes(40, 30);
  std::vector<std::string> ids;
  for (const AccessibleNode& n : list) ids.push_back(n.id);
  EXPECT_EQ(ids, (std::vector<std::string>{"confirm.dialog", "confirm.cancel", "confirm.ok", "window.minimize",
                                           "window.maximize", "window.close"}));
  ASSERT_EQ(list.size(), 6U);
  EXPECT_EQ(list[0].name, "Reset?");
  EXPECT_EQ(list[0].help_text, "Everything goes back.");
  EXPECT_TRUE(list[1].has_focus) << "a dangerous question starts on Cancel";
  EXPECT_FALSE(list[2].has_focus);
}

TEST_F(AccessibilityNodes, AnOpenPickerHidesThePageAndAQuestionOverItHidesThePicker) {
  show_page("appearance");
  state_.focused_item_id = "section.appearance";
  FilePicker picker;
  picker.request.title = "Phrases";
  picker.folder = "/home/user";
  picker.entries = {{"sub", true}, {"a.tsv", false}};
  picker.selected = 1;
  state_.file_picker = picker;
  const auto ids_now = [&] {
    std::vector<std::string> ids;
    for (const AccessibleNode& n : nodes(40, 30)) ids.push_back(n.id + (n.has_focus ? "*" : ""));
    return ids;
  };
  EXPECT_EQ(ids_now(), (std::vector<std::string>{"picker.dialog", "picker.entry.0", "picker.entry.1*", "picker.up",
                                                 "picker.cancel", "picker.accept", "window.minimize",
                                                 "window.maximize", "window.close"}));

  // The path field with the keys speaks for itself: no entry holds the focus.
  const WindowHandle field = create_window([](std::uint32_t, std::uintptr_t, std::intptr_t) -> std::intptr_t { return 0; });
  state_.file_picker_field = field;
  (void)set_focus(field);
  EXPECT_EQ(ids_now()[2], "picker.entry.1");
  (void)set_focus(WindowHandle{});
  EXPECT_EQ(ids_now()[2], "picker.entry.1*");
  (void)destroy_window(field);

  state_.confirm_dialog = make_confirm_dialog(state_ui_tables(state_), "Replace file?", "It exists.", "ui.ok", false, 3);
  EXPECT_EQ(ids_now(), (std::vector<std::string>{"confirm.dialog", "confirm.cancel", "confirm.ok*", "window.minimize",
                                                 "window.maximize", "window.close"}));
}

TEST_F(AccessibilityNodes, AnOpenSheetIsOneWindowNodeNamedByItsTitle) {
  show_page("appearance");
  state_.layout.sheet_rect = settings_layout::Rect{100, 80, 600, 400};
  const std::vector<AccessibleNode> list = nodes(0, 0);
  const AccessibleNode* sheet = node(list, "sheet.dialog");
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->control_type, 50032);
  EXPECT_EQ(sheet->name, state_.page_models[state_.current_page].title);
  EXPECT_EQ(sheet->bounds, (settings_uia::NodeBounds{100, 80, 600, 400}));
}

TEST_F(AccessibilityNodes, RowsWithoutALayoutRectangleEndTheList) {
  show_page("appearance");
  const std::size_t full = nodes().size();
  state_.layout.row_rects.resize(1);
  const std::vector<AccessibleNode> cut = nodes();
  EXPECT_LT(cut.size(), full);
  EXPECT_EQ(cut.back().id, settings_uia::kCloseNodeId);
}

}  // namespace
}  // namespace tavn::settings_window
