// SPDX-License-Identifier: Apache-2.0
// The batch OCR window's buttons against a stand-in for every operation they hand work to: which
// operation each click runs and with what, where the selection goes, what the message line says.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "batch_refresh_fixture.h"
#include "platform/window_system/clipboard.h"
#include "recorded_operations.h"
#include "text_catalog/ui_strings.h"
#include "ui/batch_ocr/batch_ocr_commands.h"
#include "ui/batch_ocr/batch_ocr_controls.h"
#include "ui/batch_ocr/batch_ocr_refresh.h"
#include "ui/batch_ocr/batch_ocr_text_output.h"
#include "ui/batch_ocr/page_selection.h"

namespace tavn::testdata {
namespace {

using Calls = std::vector<std::string>;

class BatchOcrCommands : public BatchRefreshTest {
 protected:
  // Calls the command handler directly, whatever the button's enabled state, so a refusal seen in
  // these tests comes from the command and not from a greyed-out button.
  void click(std::uint64_t id) { batch_ocr_command(window_, id, 0); }
  std::string toast() const { return window_.toast ? window_.toast->text : "(none)"; }
  // Three queued pages, the one at index selected.
  void three_pages_with(std::uint64_t index) {
    set_job({page("a"), page("b"), page("c")});
    refresh_batch_ocr_window(window_);
    select_row(window_, true, index);
    // The first refresh brings the new pages into the view so that there is a row to select; this
    // one lets the buttons follow the selection.
    refresh_batch_ocr_window(window_);
  }
  std::string read(const std::filesystem::path& path) const {
    // Binary mode keeps line ends and any leading mark as they are on disk, so a comparison is
    // byte for byte.
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }

  // Records each operation as a line of text in calls. A test sets answer, text or export_path
  // beforehand to decide what the operations give back. GoogleTest builds a new fixture for each
  // test, so a failing answer does not leak into the next one.
  RecordedOperations operations_;
};

TEST_F(BatchOcrCommands, ChooseButtonsChooseFilesSignedInAndPutItOffSignedOut) {
  for (const std::uint64_t id : {kBatchChooseFilesId, kBatchChooseImagesId}) {
    SCOPED_TRACE(id);
    operations_.calls.clear();
    sign_in(7);
    click(id);
    sign_out();
    click(id);
    // Both clicks are checked as one list, so an extra call or a swapped order fails as well as a
    // missing one.
    EXPECT_EQ(operations_.calls, (Calls{"choose_files", "put_off_until_sign_in"}));
  }
}

TEST_F(BatchOcrCommands, LanguageCardAndOfflineButtonsRunTheirOperations) {
  click(kBatchLanguageId);
  click(kBatchOverlayOkId);
  click(kBatchPrepareOfflineId);
  EXPECT_EQ(operations_.calls, (Calls{"language_menu", "confirm", "settings --page offline_ai"}));
}

TEST_F(BatchOcrCommands, UnderACardOnlyTheCardsButtonsActYetEveryClickTakesTheToast) {
  // The middle row is selected so that move up, move down and remove would each have something to
  // do if the card let them through.
  three_pages_with(1);
  window_.overlay = BatchOverlay::RemoveRow;
  for (const std::uint64_t id : {kBatchChooseFilesId, kBatchLanguageId, kBatchMoveUpId, kBatchMoveDownId, kBatchRemoveId,
                                 kBatchStartId, kBatchCopyAllId, kBatchExportId, kBatchChooseImagesId,
                                 kBatchPrepareOfflineId}) {
    SCOPED_TRACE(id);
    // Each click takes the toast away, so it has to be put up again for every button.
    show_toast(window_, "batch_ocr.failed");
    click(id);
    EXPECT_FALSE(window_.toast);
  }
  // The streamed front() is evaluated only when the expectation fails, that is, when the list has
  // an element; on an empty list it is not reached.
  EXPECT_TRUE(operations_.calls.empty()) << operations_.calls.front();
  EXPECT_EQ(window_.selection, 1U);
  click(kBatchOverlayOkId);
  EXPECT_EQ(operations_.calls, (Calls{"confirm"}));
}

TEST_F(BatchOcrCommands, MoveButtonsAreOffAtTheEndsTheyMoveTowards) {
  three_pages_with(0);
  EXPECT_FALSE(enabled(kBatchMoveUpId));
  EXPECT_TRUE(enabled(kBatchMoveDownId));
  select_row(window_, true, 2);
  refresh_batch_ocr_window(window_);
  EXPECT_TRUE(enabled(kBatchMoveUpId));
  EXPECT_FALSE(enabled(kBatchMoveDownId));
}

TEST_F(BatchOcrCommands, MovingAPageTakesTheSelectionAlong) {
  three_pages_with(1);
  click(kBatchMoveUpId);
  EXPECT_EQ(window_.selection, 0U);
  click(kBatchMoveDownId);
  click(kBatchMoveDownId);
  EXPECT_EQ(window_.selection, 2U);
  // Each entry holds the row before the move and then the step: 1 goes up to 0, 0 goes down to 1,
  // 1 goes down to 2. The second and third entries show that each click starts from the selection
  // the previous one left.
  EXPECT_EQ(operations_.calls, (Calls{"move 1 -1", "move 0 1", "move 1 1"}));
  EXPECT_FALSE(enabled(kBatchMoveDownId)) << "the refresh saw the selection on the last row";
}

TEST_F(BatchOcrCommands, AMoveThatFailsKeepsTheSelectionAndSaysWhy) {
  three_pages_with(1);
  // A move that went through would have taken the selection from 1 to 2, so finding 1 afterwards
  // proves it was not moved ahead of the answer.
  operations_.answer = fail("batch_ocr.failed");
  click(kBatchMoveDownId);
  EXPECT_EQ(window_.selection, 1U);
  EXPECT_EQ(toast(), ui("batch_ocr.failed"));
}

TEST_F(BatchOcrCommands, WithoutASelectionMoveAndRemoveDoNothing) {
  three_pages_with(0);
  select_row(window_, false, 0);
  for (const std::uint64_t id : {kBatchMoveUpId, kBatchMoveDownId, kBatchRemoveId}) click(id);
  EXPECT_TRUE(operations_.calls.empty());
}

TEST_F(BatchOcrCommands, RemovingAPageWithTextAsksFirst) {
  set_job({page("a"), page("b", PageState::Done, true, "ᠮᠣᠩᠭᠣᠯ")});
  refresh_batch_ocr_window(window_);
  select_row(window_, true, 1);
  click(kBatchRemoveId);
  EXPECT_TRUE(operations_.calls.empty());
  EXPECT_EQ(window_.overlay, BatchOverlay::RemoveRow);
  // The card remembers its row in overlay_row, so a later confirmation has the page to act on;
  // until then no operation runs.
  EXPECT_EQ(window_.overlay_row, 1U);
  EXPECT_TRUE(shown(kBatchOverlayOkId));
  EXPECT_FALSE(shown(kBatchRemoveId));
}

TEST_F(BatchOcrCommands, RemovingAPageWithoutTextRemovesItAtOnceAndSelectsTheRowBefore) {
  struct Case {
    std::uint64_t selected;
    std::uint64_t after;
  };
  // The selection goes one row back and stops at the top: 2 gives 1, 1 gives 0, and 0 stays 0
  // because no row comes before it.
  for (const Case c : {Case{2, 1}, Case{1, 0}, Case{0, 0}}) {
    SCOPED_TRACE(c.selected);
    operations_.calls.clear();
    three_pages_with(c.selected);
    click(kBatchRemoveId);
    EXPECT_EQ(operations_.calls, (Calls{"remove " + std::to_string(c.selected)}));
    EXPECT_EQ(window_.selection, c.after);
    EXPECT_EQ(window_.overlay, BatchOverlay::None);
  }
}

TEST_F(BatchOcrCommands, ARemovalThatFailsKeepsTheSelectionAndSaysWhy) {
  three_pages_with(2);
  // This error is plain text and not a catalog key, and it reaches the toast unchanged; a key such
  // as batch_ocr.failed is shown as its localized text.
  operations_.answer = fail("页面已变");
  click(kBatchRemoveId);
  EXPECT_EQ(window_.selection, 2U);
  EXPECT_EQ(toast(), "页面已变");
}

TEST_F(BatchOcrCommands, TheMainButtonDoesWhatTheStateOffers) {
  struct Case {
    const char* what;
    bool signed_in;
    bool rows;
    bool model;
    Calls calls;
  };
  // Being signed out wins even with a page and a model ready, and having no rows wins over
  // starting even with a model. Only the last two cases get as far as asking whether the model is
  // there.
  const Case cases[] = {
      {"signed out", false, true, true, {"settings --page account"}},
      {"no rows", true, false, true, {"choose_files"}},
      {"model ready", true, true, true, {"start"}},
      {"no model", true, true, false, {"settings --page offline_ai"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    operations_.calls.clear();
    // The package folder outlives a pass of the loop, so without this the model installed for one
    // case would still be there for the "no model" case.
    std::filesystem::remove_all(runtime_->layout.pkg);
    if (c.model) install_model();
    sign_in(7);
    set_job(c.rows ? std::vector<Page>{page("a")} : std::vector<Page>{});
    if (!c.signed_in) sign_out();
    refresh_batch_ocr_window(window_);
    click(kBatchStartId);
    EXPECT_EQ(operations_.calls, c.calls);
    // Nothing is running in any of these cases, so the same button must not raise the stop flag.
    EXPECT_FALSE(handle_->stop.load());
    EXPECT_FALSE(window_.toast);
  }
}

TEST_F(BatchOcrCommands, AStartThatFailsSaysWhyAndLeavesTheWindowAsItWas) {
  install_model();
  set_job({page("a")});
  refresh_batch_ocr_window(window_);
  // The job gets a second page without a refresh, so it has two while the view still shows one.
  // The row count then tells whether a click refreshed the window: 1 after the refusal, 2 after
  // the start that succeeds.
  state().job->pages.push_back(page("b"));
  operations_.answer = fail("batch_ocr.choose_pages");
  click(kBatchStartId);
  EXPECT_EQ(toast(), ui("batch_ocr.choose_pages"));
  EXPECT_EQ(window_.view.rows.size(), 1U) << "no refresh after the refusal";
  operations_.answer = {};
  click(kBatchStartId);
  EXPECT_EQ(window_.view.rows.size(), 2U) << "a start that went ahead refreshes";
}

TEST_F(BatchOcrCommands, TheMainButtonWhileRunningAsksTheRunToStopAndWaitsForIt) {
  set_job({page("a"), page("b")});
  // No run exists here; the test plays its part by setting busy, and further down ends it by
  // clearing the flag.
  state().busy = true;
  refresh_batch_ocr_window(window_);
  ASSERT_EQ(text_of(kBatchStartId), ui("batch_ocr.stop"));
  click(kBatchStartId);
  EXPECT_TRUE(handle_->stop.load());
  EXPECT_TRUE(operations_.calls.empty());
  EXPECT_EQ(text_of(kBatchStartId), ui("batch_ocr.stopping"));
  EXPECT_FALSE(enabled(kBatchStartId));
  // The stop request has to survive a refresh while the run is still busy, or the button would
  // become clickable again before the run has ended.
  refresh_batch_ocr_window(window_);
  EXPECT_FALSE(enabled(kBatchStartId)) << "until the run has ended";
  state().busy = false;
  refresh_batch_ocr_window(window_);
  EXPECT_NE(text_of(kBatchStartId), ui("batch_ocr.stopping"));
  EXPECT_TRUE(enabled(kBatchStartId));
}

TEST_F(BatchOcrCommands, CopyAllPutsTheJobsTextOnTheClipboard) {
  operations_.text = "ᠨᠢᠭᠡ\n\nᠬᠣᠶᠠᠷ";
  click(kBatchCopyAllId);
  EXPECT_EQ(operations_.calls, (Calls{"collect"}));
  ASSERT_TRUE(open_clipboard(WindowHandle{}));
  const std::optional<std::u16string> copied = clipboard_text();
  (void)close_clipboard();
  EXPECT_EQ(copied, u"ᠨᠢᠭᠡ\n\nᠬᠣᠶᠠᠷ");
  EXPECT_EQ(toast(), ui("batch_ocr.copied"));
  EXPECT_EQ(log_.count(LogLevel::Warn, "批量识字复制"), 0U);
}

TEST_F(BatchOcrCommands, ACopyToAHeldClipboardIsLoggedAndToldAsAWriteFailure) {
  std::mutex mutex;
  std::condition_variable changed;
  bool ready = false;
  bool held = false;
  bool done = false;
  // The holder opens and closes the clipboard on its own thread and keeps it open until done is
  // set. The flags are written under the mutex and waited for with a predicate, so a notification
  // sent before the other side waits is not lost.
  std::thread holder([&] {
    std::unique_lock lock(mutex);
    held = open_clipboard(WindowHandle{});
    ready = true;
    changed.notify_all();
    changed.wait(lock, [&] { return done; });
    if (held) (void)close_clipboard();
  });
  {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return ready; });
  }
  // This must not be an ASSERT: returning here would destroy a thread that has not been joined,
  // which ends the whole test program.
  EXPECT_TRUE(held);
  operations_.text = "x";
  click(kBatchCopyAllId);
  {
    const std::lock_guard lock(mutex);
    done = true;
  }
  changed.notify_all();
  holder.join();
  const UiTables tables = ui_string_tables(UiLanguage::Zh);
  EXPECT_EQ(toast(), write_failed_message(tables, localized_text(tables, "item.group.clipboard")));
  EXPECT_EQ(log_.count(LogLevel::Warn, "批量识字复制：剪贴板被其他程序占用"), 1U);
}

TEST_F(BatchOcrCommands, ExportCancelledWritesNothingAndSaysNothing) {
  operations_.text = "x";
  click(kBatchExportId);
  EXPECT_EQ(operations_.calls, (Calls{"export " + ui("batch_ocr.export") + "|" + ui("batch_ocr.text_filter") + "|" +
                                      ui("batch_ocr.export_name")}));
  EXPECT_FALSE(window_.toast);
  EXPECT_EQ(log_.count(LogLevel::Warn, "批量识字导出"), 0U);
}

TEST_F(BatchOcrCommands, ExportReplacesTheChosenFileWithTheTextInUtf8WithoutAMark) {
  const std::filesystem::path target = dir_ / "out" / "批量.txt";
  std::filesystem::create_directories(target.parent_path());
  // The temporary stream closes at the end of this statement, so the old content is on disk before
  // the export replaces it.
  std::ofstream(target) << "an older and longer export";
  operations_.export_path = target;
  operations_.text = "ᠨᠢᠭᠡ\n\nᠬᠣᠶᠠᠷ";
  click(kBatchExportId);
  // Nine Mongolian letters of 3 bytes each and two line feeds make 29 bytes. A UTF-8 mark would
  // add 3 and line ends turned into CR LF would add 2, and either would fail here.
  EXPECT_EQ(read(target), "ᠨᠢᠭᠡ\n\nᠬᠣᠶᠠᠷ");
  EXPECT_EQ(toast(), ui("batch_ocr.exported"));
}

TEST_F(BatchOcrCommands, AnExportThatCannotBeWrittenIsLoggedAndToldAsAStorageError) {
  const std::filesystem::path folder = dir_ / "taken";
  // A folder stands where the file should go, and the subfolder keeps it from being empty, so it
  // can neither be opened as a file nor removed as an empty folder.
  std::filesystem::create_directories(folder / "inside");
  operations_.export_path = folder;
  click(kBatchExportId);
  EXPECT_TRUE(std::filesystem::is_directory(folder / "inside"));
  EXPECT_EQ(toast(), ui("batch_ocr.storage_error"));
  EXPECT_EQ(log_.count(LogLevel::Warn, "批量识字导出："), 1U);
}

}  // namespace
}  // namespace tavn::testdata
