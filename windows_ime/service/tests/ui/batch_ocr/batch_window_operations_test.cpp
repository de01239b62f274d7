// SPDX-License-Identifier: Apache-2.0
// The operations the window runs itself: the language menu at button 102, picked with the keys
// a user presses, and the card's OK button.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../selection_menu_fixture.h"
#include "batch_job_operations_fixture.h"
#include "platform/window_system/file_dialog.h"
#include "ui/batch_ocr/batch_ocr_job_operations.h"
#include "ui/batch_ocr/batch_ocr_refresh.h"

namespace tavn {
namespace {

// Runs the real menu loop with scripted keys. The clock, key state and popup font factory are
// shared by the whole process, so each is put back after every test.
class BatchWindowOperationsTest : public testdata::BatchJobOperationsTest {
 protected:
  void SetUp() override {
    // The clock, keys and fonts are swapped before the base set-up, so whatever it creates already
    // meets them. TearDown undoes this in the reverse order, after the base has finished.
    use_manual_window_clock();
    reset_key_state();
    previous_fonts_ = set_popup_font_store_factory(&testdata::generated_popup_store);
    BatchJobOperationsTest::SetUp();
  }
  void TearDown() override {
    BatchJobOperationsTest::TearDown();
    (void)set_popup_font_store_factory(previous_fonts_);
    reset_key_state();
    use_steady_window_clock();
  }

  // Opens the menu and presses the keys inside its loop.
  void pick_with(std::vector<std::uint32_t> keys) {
    // The tests edit the shared state directly, so the view has to catch up before the menu is
    // built from the window.
    refresh_batch_ocr_window(window_);
    // The key is captured by value because the step runs later, inside the menu's loop, when this
    // loop variable is gone.
    for (const std::uint32_t key : keys) script_.then([key] { press_key(key); });
    script_.start();
    open_language_menu(window_);
    // A menu that closed too early would leave steps unrun: kPickOther must count 2. The next
    // check covers the opposite case, a menu still open after its last key.
    EXPECT_EQ(script_.steps_run(), keys.size());
    EXPECT_FALSE(script_.had_to_close());
  }

  testdata::MenuScript script_;
  // The factory in place before SetUp, kept so that TearDown can reinstall it.
  PopupFontStoreFactory previous_fonts_ = nullptr;
};

// The current language (mvf) is highlighted when the menu opens.
const std::vector<std::uint32_t> kPickCurrent{kVkReturn};
// Down moves from mvf to the next entry, mn_cyrl, and Return picks it.
const std::vector<std::uint32_t> kPickOther{kVkDown, kVkReturn};

TEST_F(BatchWindowOperationsTest, PickingTheCurrentLanguageDoesNothing) {
  // The page has text, so a real change would open the card. No overlay here means the same
  // language is dropped before that question comes up.
  set_job({page("a", PageState::Done, true, "text")});
  pick_with(kPickCurrent);
  EXPECT_EQ(window_.overlay, BatchOverlay::None);
  EXPECT_EQ(state().language, "mvf");
  EXPECT_FALSE(state().busy);
  EXPECT_EQ(threads_.started(), 0U);
}

// No job is set here, so the new language is in the state as soon as the menu returns and no
// thread has to finish first.
TEST_F(BatchWindowOperationsTest, TheOtherLanguageWithoutTextChangesAtOnce) {
  pick_with(kPickOther);
  EXPECT_EQ(window_.overlay, BatchOverlay::None);
  EXPECT_EQ(state().language, "mn_cyrl");
  EXPECT_EQ(window_.view.language_code, "mn_cyrl") << "shown by the refresh that follows";
}

TEST_F(BatchWindowOperationsTest, TheOtherLanguageOfAJobWithoutTextStartsTheChange) {
  set_job({page("a"), page("b")});
  pick_with(kPickOther);
  EXPECT_EQ(window_.overlay, BatchOverlay::None);
  // The started thread is held until the test runs it, so busy is still set here.
  EXPECT_TRUE(state().busy);
  EXPECT_EQ(threads_.started(), 1U);
}

TEST_F(BatchWindowOperationsTest, TheOtherLanguageWithTextOpensTheCardFirst) {
  // One page with text out of two is enough to make the window ask.
  set_job({page("a"), page("b", PageState::Done, true, "text")});
  pick_with(kPickOther);
  EXPECT_EQ(window_.overlay, BatchOverlay::ChangeLanguage);
  // The picked language waits in the overlay until OK; the state stays idle and no thread starts
  // before that.
  EXPECT_EQ(window_.overlay_language, "mn_cyrl");
  EXPECT_TRUE(window_.overlay_shown);
  EXPECT_FALSE(state().busy);
  EXPECT_EQ(threads_.started(), 0U);
  confirm_overlay(window_);
  EXPECT_EQ(window_.overlay, BatchOverlay::None);
  EXPECT_TRUE(state().busy) << "OK runs the change";
  EXPECT_EQ(threads_.started(), 1U);
}

TEST_F(BatchWindowOperationsTest, ClosingTheMenuChangesNothing) {
  pick_with({kVkEscape});
  EXPECT_EQ(state().language, "mvf");
  EXPECT_EQ(window_.overlay, BatchOverlay::None);
}

// One row to remove from the job a, b, c, with the keys that remain and the row selected
// afterwards.
struct RemovalCase {
  const char* name;
  std::uint64_t row;
  std::vector<std::string> left;
  std::uint64_t selection;
};
// GoogleTest finds this by argument lookup and prints the case's name in a failure instead of its
// raw bytes.
void PrintTo(const RemovalCase& c, std::ostream* os) { *os << c.name; }

// The base is already a full fixture, so the parameter comes from WithParamInterface rather than
// TestWithParam.
class ConfirmedRemoval : public BatchWindowOperationsTest, public ::testing::WithParamInterface<RemovalCase> {};

TEST_P(ConfirmedRemoval, RemovesTheRowAndSelectsTheOneBefore) {
  const RemovalCase& c = GetParam();
  set_job({page("a", PageState::Done, true, "x"), page("b", PageState::Done, true, "y"), page("c")});
  // Gives the view its three rows first, so the two rows counted at the end can only come from a
  // refresh made by the confirmation.
  refresh_batch_ocr_window(window_);
  // The card is put up by hand; confirm_overlay acts on the overlay kind and its row alone.
  window_.overlay = BatchOverlay::RemoveRow;
  window_.overlay_row = c.row;
  confirm_overlay(window_);
  EXPECT_EQ(window_.overlay, BatchOverlay::None);
  EXPECT_EQ(keys(), c.left);
  EXPECT_EQ(window_.selection, c.selection);
  EXPECT_EQ(window_.view.rows.size(), c.left.size()) << "refreshed";
}

// The selection is the removed row less one, stopping at zero: row 2 gives 1, row 1 gives 0, and
// row 0 stays 0 instead of wrapping round as an unsigned value.
INSTANTIATE_TEST_SUITE_P(Rows, ConfirmedRemoval,
                         ::testing::Values(RemovalCase{"First", 0, {"b", "c"}, 0},
                                           RemovalCase{"Middle", 1, {"a", "c"}, 0},
                                           RemovalCase{"Last", 2, {"a", "b"}, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// Selection is a plain index, so with no rows left it rests at 0 and does not mean that a row
// exists.
TEST_F(BatchWindowOperationsTest, TheOnlyPageRemovedLeavesRowZeroSelected) {
  set_job({page("a", PageState::Done, true, "x")});
  window_.overlay = BatchOverlay::RemoveRow;
  window_.overlay_row = 0;
  confirm_overlay(window_);
  EXPECT_TRUE(keys().empty());
  EXPECT_EQ(window_.selection, 0U);
}

TEST_F(BatchWindowOperationsTest, AFailedConfirmationIsToasted) {
  set_job({page("a")});
  // With the gate held the removal is refused, and the refusal reaches the user as the text for a
  // running recognition while the page stays.
  hold_gate();
  window_.overlay = BatchOverlay::RemoveRow;
  window_.overlay_row = 0;
  confirm_overlay(window_);
  // Asserted rather than expected, because the next line dereferences it.
  ASSERT_TRUE(window_.toast);
  EXPECT_EQ(window_.toast->text, ui("batch_ocr.recognizing"));
  EXPECT_EQ(keys(), (std::vector<std::string>{"a"}));
}

TEST_F(BatchWindowOperationsTest, NoCardConfirmsNothing) {
  set_job({page("a")});
  // Row 0 exists, so the missing card is the one thing that keeps it from being removed.
  window_.overlay_row = 0;
  confirm_overlay(window_);
  EXPECT_EQ(keys(), (std::vector<std::string>{"a"}));
  EXPECT_FALSE(window_.toast);
}

}  // namespace
}  // namespace tavn

namespace tavn {
namespace {

using BatchFileChoiceTest = testdata::BatchJobOperationsTest;

// Widens each char to one unit, which is right for ASCII alone; a multi-byte UTF-8 character would
// come out as several units.
std::u16string utf16(std::string_view ascii) { return std::u16string(ascii.begin(), ascii.end()); }

TEST_F(BatchFileChoiceTest, TheChosenFilesOfTheDialogBecomeTheJobInTheirOrder) {
  const std::filesystem::path a = picture("a.png");
  const std::filesystem::path b = picture("b.png", 64);
  script_file_dialog(std::vector<std::filesystem::path>{a, b});
  choose_batch_ocr_files(window_);

  const std::optional<FileDialogParams> shown = last_file_dialog();
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->owner, window_.hwnd);
  EXPECT_EQ(shown->file_buffer.size(), 65536U);
  // Multi-select with the Explorer flag returns a folder and zero-separated names, and the
  // no-change-dir flag keeps browsing from moving the process's current directory.
  EXPECT_EQ(shown->flags, kOfnExplorer | kOfnFileMustExist | kOfnPathMustExist | kOfnAllowMultiSelect | kOfnNoChangeDir);
  const std::u16string pattern = utf16("*.pdf;*.png;*.jpg;*.jpeg;*.bmp;*.gif;*.tif;*.tiff");
  // Searched for rather than compared whole, since a dialog filter also carries a description
  // beside its pattern.
  EXPECT_NE(shown->filter.find(pattern), std::u16string::npos);

  ASSERT_EQ(threads_.started(), 1U) << "the preparation of a new job";
  // The preparation is held until now; the pages and the stored paths are checked after it has
  // run.
  threads_.run_all();
  EXPECT_EQ(keys().size(), 2U);
  ASSERT_TRUE(stored());
  EXPECT_EQ(stored()->paths, (std::vector<std::filesystem::path>{a, b}));
}

// Cancelling is not an error, so there is no toast as well as no thread.
TEST_F(BatchFileChoiceTest, ACancelledDialogChangesNothing) {
  script_file_dialog(std::nullopt);
  choose_batch_ocr_files(window_);
  EXPECT_EQ(threads_.started(), 0U);
  EXPECT_FALSE(window_.toast);
  EXPECT_FALSE(state().busy);
}

}  // namespace
}  // namespace tavn
