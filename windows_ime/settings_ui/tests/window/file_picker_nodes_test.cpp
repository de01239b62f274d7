// SPDX-License-Identifier: Apache-2.0
// The open file picker's accessibility nodes and what a screen reader's requests on them do to the
// picker: the nodes' order, names, state and screen rectangles (checked against the picker's own
// hit testing), and each request against the click or key it stands for.
#include "window/file_picker_nodes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "temp_dir/temp_dir.h"
#include "uia/node_roles.h"
#include "window/file_picker_layout.h"
#include "window/file_picker_node_actions.h"

namespace tavn::settings_window {
namespace {

using settings_uia::AccessibleNode;
using settings_uia::NodeRequest;
using settings_uia::NodeRequestMode;

// Compares the accessibility nodes of a file picker with the layout and hit testing that the mouse
// uses, then sends node requests to pickers and looks at the state they leave. The first tests
// fill in a FilePicker by hand, so entries, scroll position and toggles can be set freely. The
// PickerNodeRequests tests open theirs over a temporary folder, because what they answer are paths
// of real files. Both halves meet in the node ids: "picker.entry.N" carries an index into the
// picker's entries, while the card and the buttons have fixed ids.
constexpr double kOriginX = 300;
// Neither origin is zero and the two differ, so bounds left in client coordinates, or with x and y
// swapped, fail the checks.
constexpr double kOriginY = 120;
// Goes both into kLayout and into file_picker_nodes. Being other than 1, it makes a rectangle that
// is scaled a second time come out wrong.
constexpr float kScale = 1.5F;

std::string english(std::string_view key) { return localized_text(ui_string_tables(UiLanguage::En), key); }

// Entry 0 is the folder "sub" and file n sits at index n + 1, so there are files + 1 entries: two
// files give sub, f0.tsv, f1.tsv. Nothing is read from disk, and selection, scrolling and toggles
// are left for the test to set.
FilePicker listed_picker(std::size_t files, bool multiple) {
  FilePicker picker;
  picker.request.title = "Phrases";
  picker.request.multiple = multiple;
  picker.folder = "/home/user/docs";
  picker.entries = {{"sub", true}};
  for (std::size_t n = 0; n < files; ++n) picker.entries.push_back({"f" + std::to_string(n) + ".tsv", false});
  return picker;
}

std::vector<AccessibleNode> nodes_of(const FilePicker& picker, const FilePickerLayout& layout, bool field_focus) {
  return file_picker_nodes(picker, layout, kScale, ui_string_tables(UiLanguage::En), field_focus, kOriginX, kOriginY);
}

std::vector<std::string> ids_of(const std::vector<AccessibleNode>& nodes) {
  std::vector<std::string> ids;
  for (const AccessibleNode& node : nodes) ids.push_back(node.id);
  return ids;
}

// The client point at the middle of a node's screen rectangle.
std::pair<float, float> client_middle(const AccessibleNode& node) {
  // Takes the origin off again, because hit testing works in client coordinates: left 450 and
  // width 60 give 450 - 300 + 30 = 180.
  return {static_cast<float>(node.bounds.left - kOriginX + node.bounds.width / 2),
          static_cast<float>(node.bounds.top - kOriginY + node.bounds.height / 2)};
}

const FilePickerLayout kLayout = file_picker_layout(1200, 900, kScale);

TEST(FilePickerNodes, TheCardTheEntriesInViewAndTheButtonsInOrderEachWhereAClickFindsIt) {
  struct Case {
    const char* name;
    std::size_t files;
    std::size_t first_shown;
  };
  const std::size_t rows = kLayout.visible_rows;
  // The short list has three entries and must leave part of the list empty; with three rows or
  // fewer that case would test a full list instead.
  ASSERT_GT(rows, 3U);
  // With 10 visible rows, the cases have 3, 31 and 21 entries and start at 0, 12 and 11. The last
  // start is 21 - 10, the furthest scroll that still fills the list.
  for (const Case& c : {Case{"short list", 2, 0}, Case{"scrolled long list", rows * 3, rows + 2},
                        Case{"scrolled to the end", rows * 2, rows * 2 + 1 - rows}}) {
    SCOPED_TRACE(c.name);
    FilePicker picker = listed_picker(c.files, false);
    picker.first_shown = c.first_shown;
    const std::vector<AccessibleNode> nodes = nodes_of(picker, kLayout, false);
    const std::size_t shown = std::min(rows, picker.entries.size() - c.first_shown);
    std::vector<std::string> expected{"picker.dialog"};
    // The id holds the index in the whole list, not the row on screen: scrolled to 12, the first
    // row is "picker.entry.12".
    for (std::size_t n = 0; n < shown; ++n) expected.push_back("picker.entry." + std::to_string(c.first_shown + n));
    expected.insert(expected.end(), {"picker.up", "picker.cancel", "picker.accept"});
    // Stops here on a mismatch, since the checks below pick nodes by position.
    ASSERT_EQ(ids_of(nodes), expected);

    EXPECT_EQ(nodes[0].name, "Phrases");
    EXPECT_EQ(nodes[0].help_text, "/home/user/docs");
    EXPECT_EQ(nodes[0].control_type, kUiaWindowControlTypeId);
    EXPECT_EQ(nodes[0].bounds, (settings_uia::NodeBounds{kOriginX + kLayout.card.x, kOriginY + kLayout.card.y,
                                                          kLayout.card.width, kLayout.card.height}));
    for (std::size_t n = 1; n <= shown; ++n) {
      // Node 0 is the card, so node n stands for row n - 1, and first_shown turns that row into an
      // entry index.
      const std::size_t index = c.first_shown + n - 1;
      EXPECT_EQ(nodes[n].name, picker.entries[index].name);
      EXPECT_EQ(nodes[n].control_type, kUiaListItemControlTypeId);
      const auto [x, y] = client_middle(nodes[n]);
      EXPECT_EQ(picker_entry_at(kLayout, picker, x, y), std::optional<std::size_t>(index)) << nodes[n].id;
    }
    const std::vector<std::pair<PickerButton, std::string>> buttons{
        {PickerButton::up, "Up"}, {PickerButton::cancel, "Cancel"}, {PickerButton::accept, "Open"}};
    for (std::size_t b = 0; b < buttons.size(); ++b) {
      // The buttons follow the card and the shown rows, so the first of them is at shown + 1.
      const AccessibleNode& node = nodes[shown + 1 + b];
      EXPECT_EQ(node.name, buttons[b].second);
      EXPECT_EQ(node.control_type, kUiaButtonControlTypeId);
      const auto [x, y] = client_middle(node);
      EXPECT_EQ(picker_button_at(kLayout, x, y), buttons[b].first) << node.id;
    }
  }
}

TEST(FilePickerNodes, FoldersSayTheyAreFoldersAndTheSelectedEntryHasTheFocusUnlessTheFieldHasIt) {
  FilePicker picker = listed_picker(2, false);
  // Entry 2 is f1.tsv. Nothing is scrolled and the card comes first, so its node is nodes[3].
  picker.selected = 2;
  for (const bool field_focus : {false, true}) {
    SCOPED_TRACE(field_focus ? "field focused" : "list focused");
    const std::vector<AccessibleNode> nodes = nodes_of(picker, kLayout, field_focus);
    // One card, three entries and three buttons.
    ASSERT_EQ(nodes.size(), 7U);
    EXPECT_EQ(nodes[1].help_text, english("a11y.folder"));
    EXPECT_EQ(nodes[2].help_text, "");
    EXPECT_EQ(nodes[3].value, english("a11y.selected"));
    EXPECT_EQ(nodes[2].value, "");
    for (const AccessibleNode& node : nodes) {
      // With the list focused exactly one node has the focus; with the path field focused none may
      // claim it, the card and buttons included.
      EXPECT_EQ(node.has_focus, !field_focus && node.id == "picker.entry.2") << node.id;
    }
  }
  // The checks above compare two lookups of the same key and would agree even on a wrong text, so
  // this one pins the word itself.
  EXPECT_EQ(english("a11y.folder"), "Folder");
}

TEST(FilePickerNodes, AMultipleChoiceSaysWhichFilesAreInItAndASaveNamesItsButton) {
  FilePicker picker = listed_picker(3, true);
  // Runs parallel to entries: the folder, then f0.tsv on, f1.tsv off, f2.tsv on. The node of each
  // is one position further.
  picker.toggled = {false, true, false, true};
  picker.selected = 1;
  const std::vector<AccessibleNode> nodes = nodes_of(picker, kLayout, false);
  ASSERT_EQ(nodes.size(), 8U);
  EXPECT_EQ(nodes[1].value, "") << "a folder is never in the choice";
  // Both states apply to this entry, and the toggle is read out before the selection.
  EXPECT_EQ(nodes[2].value, english("a11y.on") + " \xC2\xB7 " + english("a11y.selected"));
  EXPECT_EQ(nodes[3].value, english("a11y.off"));
  EXPECT_EQ(nodes[4].value, english("a11y.on"));

  picker.request.multiple = false;
  picker.request.save = true;
  EXPECT_EQ(nodes_of(picker, kLayout, false).back().name, "Save");
}

TEST(FilePickerNodes, NodeIdsReadBackOnlyAsWritten) {
  EXPECT_EQ(picker_entry_of_node(picker_entry_node_id(12)), std::optional<std::size_t>(12));
  // A missing number, trailing characters, a sign and a different prefix are each refused rather
  // than read in part.
  for (const char* id : {"picker.entry.", "picker.entry.1x", "picker.entry.-1", "picker.entries.1", "picker.up"}) {
    EXPECT_EQ(picker_entry_of_node(id), std::nullopt) << id;
  }
  EXPECT_EQ(picker_button_of_node("picker.accept"), PickerButton::accept);
  // A real node id, but not a button's.
  EXPECT_EQ(picker_button_of_node("picker.dialog"), PickerButton::none);
}

// Each request against a picker over a real folder: "sub", "a.tsv", "b.tsv" in that order.
class PickerNodeRequests : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = folder_.path();
    std::filesystem::create_directories(root_ / "sub");
    // Each stream is a temporary that closes at the end of its statement, so the files are
    // complete before a picker lists the folder.
    std::ofstream(root_ / "a.tsv") << "a";
    std::ofstream(root_ / "b.tsv") << "b";
  }
  // The request proposes no file name, so accepting without a selection has nothing to answer.
  FilePicker picker(bool multiple) const {
    settings_platform::FileDialogRequest request;
    request.title = "Phrases";
    request.filter_patterns = "*.tsv";
    request.folder = root_;
    request.multiple = multiple;
    return open_file_picker(request);
  }

  testdata::TempDir folder_;
  std::filesystem::path root_;
};

TEST_F(PickerNodeRequests, EachRequestDoesWhatItsClickOrKeyDoes) {
  using Check = std::function<void(const FilePicker&, const std::filesystem::path&)>;
  struct Case {
    const char* id;
    NodeRequestMode mode;
    bool multiple;
    // What the request returns: 1 when the node takes it, 0 when the node or the mode does not
    // apply. A 1 does not mean that something was decided, as the "picker.accept" row shows.
    std::intptr_t reply;
    Check check;
  };
  const auto nothing_decided = [](const FilePicker& p, const std::filesystem::path&) { EXPECT_FALSE(p.decision); };
  const std::vector<Case> cases{
      {"picker.entry.1", NodeRequestMode::Select, false, 1,
       [](const FilePicker& p, const std::filesystem::path& root) {
         EXPECT_EQ(p.selected, std::optional<std::size_t>(1));
         EXPECT_EQ(p.path_text, (root / "a.tsv").string());
         EXPECT_FALSE(p.decision) << "a selection answers nothing";
       }},
      {"picker.entry.1", NodeRequestMode::Activate, false, 1,
       [](const FilePicker& p, const std::filesystem::path& root) {
         EXPECT_EQ(p.decision, (std::optional<PickerDecision>(picker_decision::Answer{{root / "a.tsv"}})));
       }},
      {"picker.entry.0", NodeRequestMode::Activate, false, 1,
       [](const FilePicker& p, const std::filesystem::path& root) {
         EXPECT_EQ(p.folder, root / "sub");
         EXPECT_FALSE(p.decision);
       }},
      {"picker.entry.2", NodeRequestMode::Activate, true, 1,
       [](const FilePicker& p, const std::filesystem::path& root) {
         EXPECT_EQ(p.decision, (std::optional<PickerDecision>(picker_decision::Answer{{root / "b.tsv"}})))
             << "opened, the file is among the chosen";
       }},
      {"picker.entry.2", NodeRequestMode::Focus, false, 1,
       [](const FilePicker& p, const std::filesystem::path&) { EXPECT_EQ(p.selected, std::optional<std::size_t>(2)); }},
      {"picker.entry.2", NodeRequestMode::Toggle, true, 1,
       [](const FilePicker& p, const std::filesystem::path&) {
         // Toggles are held by entry index, with a place for the folder too.
         EXPECT_EQ(p.toggled, (std::vector<bool>{false, false, true}));
       }},
      {"picker.entry.2", NodeRequestMode::Toggle, false, 0, nothing_decided},
      {"picker.entry.0", NodeRequestMode::Toggle, true, 0, nothing_decided},
      {"picker.entry.3", NodeRequestMode::Activate, false, 0, nothing_decided},
      {"picker.cancel", NodeRequestMode::Activate, false, 1,
       [](const FilePicker& p, const std::filesystem::path&) {
         EXPECT_EQ(p.decision, (std::optional<PickerDecision>(picker_decision::Cancel{})));
       }},
      {"picker.cancel", NodeRequestMode::Query, false, 1, nothing_decided},
      {"picker.cancel", NodeRequestMode::Select, false, 0, nothing_decided},
      {"picker.up", NodeRequestMode::Activate, false, 1,
       [](const FilePicker& p, const std::filesystem::path& root) { EXPECT_EQ(p.folder, root.parent_path()); }},
      {"picker.accept", NodeRequestMode::Activate, false, 1, nothing_decided},
      {"picker.dialog", NodeRequestMode::Activate, false, 0, nothing_decided},
      {"key_sound", NodeRequestMode::Activate, false, 0, nothing_decided},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.id) + " mode " + std::to_string(static_cast<int>(c.mode)) +
                 (c.multiple ? " multiple" : ""));
    // Each row gets its own picker, so a decision or a change of folder cannot carry over into the
    // next.
    FilePicker p = picker(c.multiple);
    // The ids in the table rely on this: 0 to 2 exist, and "picker.entry.3" is the first index
    // past the end.
    ASSERT_EQ(p.entries.size(), 3U);
    // The last argument is the number of rows in view; 10 is more than the three entries, so
    // nothing here has to scroll.
    EXPECT_EQ(answer_picker_node(p, NodeRequest{c.id, c.mode}, 10), c.reply);
    c.check(p, root_);
  }
}

TEST_F(PickerNodeRequests, OpenTakesTheSelectedFileAndQueriesReadSelectionAndToggles) {
  FilePicker single = picker(false);
  EXPECT_EQ(answer_picker_node(single, NodeRequest{"picker.entry.1", NodeRequestMode::Query}, 10), 1);
  ASSERT_EQ(answer_picker_node(single, NodeRequest{"picker.entry.1", NodeRequestMode::Select}, 10), 1);
  // A query's reply is a set of bits: 1 for a node that is there, with the selection bit added
  // once the entry is selected.
  EXPECT_EQ(answer_picker_node(single, NodeRequest{"picker.entry.1", NodeRequestMode::Query}, 10),
            1 | settings_uia::kPickerSelectedBit);
  // The same request decided nothing in the table above; here the earlier Select has supplied the
  // file.
  EXPECT_EQ(answer_picker_node(single, NodeRequest{"picker.accept", NodeRequestMode::Activate}, 10), 1);
  EXPECT_EQ(single.decision, (std::optional<PickerDecision>(picker_decision::Answer{{root_ / "a.tsv"}})));

  FilePicker multiple = picker(true);
  ASSERT_EQ(answer_picker_node(multiple, NodeRequest{"picker.entry.2", NodeRequestMode::Toggle}, 10), 1);
  // The selection bit is absent, so toggling through a node does not select the entry as well.
  EXPECT_EQ(answer_picker_node(multiple, NodeRequest{"picker.entry.2", NodeRequestMode::Query}, 10),
            1 | settings_uia::kPickerToggledBit);
  ASSERT_EQ(answer_picker_node(multiple, NodeRequest{"picker.entry.1", NodeRequestMode::Toggle}, 10), 1);
  EXPECT_EQ(answer_picker_node(multiple, NodeRequest{"picker.accept", NodeRequestMode::Activate}, 10), 1);
  // b.tsv was toggled first, yet a.tsv leads: the answer follows the order of the list, not of the
  // toggles.
  EXPECT_EQ(multiple.decision,
            (std::optional<PickerDecision>(picker_decision::Answer{{root_ / "a.tsv", root_ / "b.tsv"}})));
}

TEST_F(PickerNodeRequests, ASelectionBeyondTheListScrollsItIntoView) {
  FilePicker p = picker(false);
  ASSERT_EQ(answer_picker_node(p, NodeRequest{"picker.entry.2", NodeRequestMode::Select}, 1), 1);
  // With a single row in view, entry 2 is visible only when the list starts at it.
  EXPECT_EQ(p.first_shown, 2U);
}

}  // namespace
}  // namespace tavn::settings_window
