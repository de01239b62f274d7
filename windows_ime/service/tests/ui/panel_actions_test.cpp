// SPDX-License-Identifier: Apache-2.0
// The list panels' header buttons and row actions on real stores in a temp data folder: what
// reaches phrases.tsv and clipboard.json, what the rows show after, what the user is told when an
// edit cannot be made, and what the settings program is started with.
#include "ui/panel_actions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <functional>
#include <limits>
#include <map>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "../dirs/scoped_env.h"
#include "../shared_state/notice_clock.h"
#include "broken_lock/broken_lock.h"
#include "captured_log/captured_log.h"
#include "data_files/wall_clock.h"
#include "gfx/tool_panel_layout.h"
#include "gfx/tool_panel_row.h"
#include "phrase/phrase_file.h"
#include "platform/file_stamp.h"
#include "platform/window_system/clipboard.h"
#include "pointer_fixture.h"
#include "settings/settings_file.h"
#include "settings_program_fixture.h"
#include "store/phrase_store.h"
#include "store/settings_store.h"
#include "temp_dir/temp_dir_test.h"
#include "text_catalog/ui_strings.h"
#include "ui/phrase_ids.h"
#include "ui/ui_log.h"

namespace tavn {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The clock is fixed, so the stamps on added phrases can be compared exactly. Phrase stamps count
// milliseconds.
constexpr std::uint64_t kNowMs = 1'700'000'000'000;
const auto kNow = std::chrono::system_clock::time_point{std::chrono::milliseconds{kNowMs}};

// The functions under test take the kind as a raw byte. These helpers convert the named kinds, and
// tests can also pass numbers that have no name.
constexpr std::uint8_t button(PanelButtonKind kind) { return static_cast<std::uint8_t>(kind); }
constexpr std::uint8_t action(RowActionKind kind) { return static_cast<std::uint8_t>(kind); }

// Counts characters, not bytes: the default character takes three bytes in UTF-8, so chars(500) is
// 1500 bytes long. A limit applied to bytes would refuse it.
std::string chars(std::size_t n, std::string_view one = "字") {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += one;
  return out;
}

// The shortcut is left empty. The defaults give an unpinned phrase of order 0 that was never used.
PhraseEntry phrase(std::string id, std::string text, std::int64_t sort_order = 0, bool pinned = false,
                   std::int64_t last_used = 0) {
  return PhraseEntry{std::move(id), std::move(text), "", sort_order, pinned, last_used};
}

// The snapshot a panel row keeps of a phrase. Row actions compare it with the store, so a row
// taken from an older entry stands for a panel that is out of date.
PhraseRow row_of(const PhraseEntry& entry) { return {entry.id, entry.text, entry.shortcut, entry.pinned}; }

std::string file_text(const fs::path& path) {
  // Binary mode keeps line endings as they are, since the result is compared byte for byte. A file
  // that cannot be opened reads as an empty string.
  std::ifstream in(path, std::ios::binary);
  std::stringstream out;
  out << in.rdbuf();
  return out.str();
}

// Runs the actions on a real settings store in a temp folder, with a fixed clock and an in-process
// pointer world. Failures are seen in two places: the WARN lines in log_ and the notice shown to
// the user.
class PanelActionTest : public testdata::TempDirTest {
 protected:
  void SetUp() override {
    // The base runs first because install() and data() are built from the temp folder it provides.
    TempDirTest::SetUp();
    fs::create_directories(install());
    fs::create_directories(data());
    install_env_.emplace("TAVN_INSTALL_DIR", install().c_str());
    Settings settings;
    settings.clipboard_enabled = true;
    settings.ui_language = UiLanguage::En;
    ASSERT_TRUE(write_settings_file(data_paths_in(data()).settings, settings));
    // The store gets its own log, so that log_ holds only what the UI reports.
    store_ = std::make_shared<SettingsStore>(data_paths_in(data()), LoadedSettings{settings, std::nullopt}, store_log_);
    **world_.ui->settings_copy.lock() = std::make_shared<const Settings>(settings);
    host_ = create_window([](std::uint32_t, std::uintptr_t, std::intptr_t) { return std::intptr_t{0}; });
    state().host = host_;
    state().store = store_;
    // now_ is read at each call, so a test can move the clock after SetUp.
    state().panel_services.clock = [this] { return now_; };
    // Waiting between clipboard attempts is replaced by nothing, so no test spends real time on
    // it.
    state().clipboard.sleep = [](std::chrono::milliseconds) {};
  }
  void TearDown() override {
    (void)destroy_window(host_);
    // The variable goes back to its old value before the folder it points to is torn down.
    install_env_.reset();
    TempDirTest::TearDown();
  }

  fs::path install() const { return dir_ / "install"; }
  fs::path data() const { return dir_ / "data"; }
  // Taken from the store, so the tests look at the very path the store writes to.
  fs::path phrases_file() const { return store_->phrases_path; }
  fs::path clipboard_file() const { return store_->clipboard_path; }

  void copy_text(const std::u16string& text) {
    // The order is that of the Windows clipboard: open, empty, set, close. It must be closed
    // again, or the action under test could not open it.
    ASSERT_TRUE(open_clipboard(host_));
    ASSERT_TRUE(empty_clipboard());
    ASSERT_TRUE(set_clipboard_text(text));
    ASSERT_TRUE(close_clipboard());
  }
  // Accepts ASCII and three-byte UTF-8 sequences, which covers the texts used here. Other lengths
  // must not be passed in.
  void copy_text(std::string_view utf8) {
    std::u16string text;
    // The tests copy BMP text only.
    for (std::size_t i = 0; i < utf8.size();) {
      const auto c = static_cast<unsigned char>(utf8[i]);
      if (c < 0x80) {
        text += char16_t(c);
        i += 1;
      } else {
        // The low four bits of the lead byte and six bits from each of the next two are joined: E5
        // AD 97 gives 0x5000 | 0x0B40 | 0x17 = 0x5B57, the character 字.
        text += char16_t(((c & 0x0F) << 12) | ((utf8[i + 1] & 0x3F) << 6) | (utf8[i + 2] & 0x3F));
        i += 3;
      }
    }
    // The argument is a u16string, so this calls the other overload and not itself.
    copy_text(text);
  }

  void seed_phrases(const std::vector<PhraseEntry>& entries) {
    // The whole table is replaced, so an empty list clears the store. Saving goes through the
    // store, which keeps file and memory in step. If an id occurs twice, the first entry wins.
    PhraseTable table;
    for (const PhraseEntry& entry : entries) table.emplace(entry.id, entry);
    ASSERT_TRUE(save_phrases(*store_, table));
  }
  std::vector<std::string> row_ids() const {
    std::vector<std::string> ids;
    for (const PhraseRow& row : world_.state.panel.phrase_rows) ids.push_back(row.id);
    return ids;
  }
  // Puts the panel in the state it has while open: rows, kind, owner and key focus. The rows are
  // not checked against the store, so tests can show outdated ones.
  void show_phrase_rows(std::vector<PhraseRow> rows) {
    state().panel.phrase_rows = std::move(rows);
    state().panel.kind = PanelKind::Phrases;
    state().panel_owner = testdata::PointerWorld::kA;
    (*world_.ui->state.lock())->panel_key_focus = true;
  }
  // The history as the service holds it, made in memory: what the file holds does not replace it.
  void hold_clips(std::deque<ClipItem> items) {
    // Ignoring poison lets this helper and held_clips() work even on a lock that a test has
    // broken.
    auto history = store_->clipboard.lock_ignoring_poison();
    history->items = std::move(items);
    history->stamp.reset();
  }
  std::deque<ClipItem> held_clips() { return store_->clipboard.lock_ignoring_poison()->items; }

  std::optional<testdata::ShownNotice> notice() { return testdata::shown_notice(*world_.ui, timers_.clock()); }
  static std::string english(std::string_view key) { return localized_text(ui_string_tables(UiLanguage::En), key); }

  // The one failure the user was told of: its WARN line and the 3 s notice.
  void expect_failure_told(std::string_view error) {
    const std::vector<std::string> warnings = log_.lines(LogLevel::Warn);
    ASSERT_EQ(warnings.size(), 1U);
    EXPECT_TRUE(warnings[0].starts_with(error)) << warnings[0];
    const auto shown = notice();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->text, english(kPanelChangeFailedKey));
    EXPECT_EQ(shown->duration, 3s);
  }

  UiState& state() { return world_.state; }

  std::optional<testdata::ScopedEnv> install_env_;
  testdata::CapturedLog store_log_;
  // Declared before scoped_log_, which is built on it, so it is destroyed after it. world_ and
  // timers_ depend on the same order.
  testdata::CapturedLog log_;
  ScopedUiLog scoped_log_{log_};
  testdata::PointerWorld world_;
  testdata::NoticeTimers timers_{*world_.ui};
  std::shared_ptr<SettingsStore> store_;
  WindowHandle host_;
  std::chrono::system_clock::time_point now_ = kNow;
};

// ---- add_phrase

TEST_F(PanelActionTest, OnlyAClipboardTextOfOneToFiveHundredCharactersBecomesAPhrase) {
  // A case without a stored text must be refused. 501 characters are turned down, not cut to 500,
  // and the limit applies after the white space around the text is removed.
  const struct {
    const char* name;
    std::string copied;
    std::optional<std::string> stored;
  } cases[] = {
      {"501 characters", chars(501), std::nullopt},
      {"500 characters within white space", "  " + chars(500) + "\n\t", chars(500)},
      {"spaces only", "     ", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from an empty table, since a phrase added by an earlier one would spoil the
    // size checks.
    seed_phrases({});
    log_.clear();
    copy_text(c.copied);
    // Read after the seeding, which itself goes through a save, so that any difference comes from
    // the action alone.
    const std::uint64_t counter = store_->change_counter.load();
    run_panel_header_action(state(), button(PanelButtonKind::AddPhrase));
    const PhraseTable& table = *current_phrases(*store_);
    if (!c.stored) {
      EXPECT_TRUE(table.empty());
      // A refused text must not look like a change to those watching the counter.
      EXPECT_EQ(store_->change_counter.load(), counter);
      continue;
    }
    ASSERT_EQ(table.size(), 1U);
    const PhraseEntry& added = table.begin()->second;
    EXPECT_EQ(added.text, *c.stored);
    EXPECT_TRUE(added.id.starts_with(kPhraseIdPrefix)) << added.id;
    // The file must hold the same table as memory, and the panel must already list the new phrase.
    EXPECT_EQ(read_phrases_file(phrases_file(), store_log_), table);
    EXPECT_EQ(row_ids(), std::vector<std::string>{added.id});
    EXPECT_TRUE(log_.lines(LogLevel::Warn).empty());
  }
}

TEST_F(PanelActionTest, AnAddedPhraseSortsBeforeAllOthersAndCountsAsJustUsed) {
  // The new order is the lowest held minus one: 7 gives 6, and an empty store gives -1. The stamp
  // is the clock's time, or one past the newest stamp if that is later, so +50 gives +51. With a
  // clock before 1970 the stamp is still 1. At the smallest 64-bit value the order stays where it
  // is instead of wrapping round to the largest.
  const struct {
    const char* name;
    std::vector<PhraseEntry> held;
    std::chrono::system_clock::time_point now;
    std::int64_t sort_order;
    std::int64_t last_used;
  } cases[] = {
      {"empty store", {}, kNow, -1, std::int64_t(kNowMs)},
      {"after a phrase at -1", {phrase("a", "one", -1)}, kNow, -2, std::int64_t(kNowMs)},
      {"lowest order 7", {phrase("a", "one", 7), phrase("b", "two", 9)}, kNow, 6, std::int64_t(kNowMs)},
      {"a stamp ahead of the clock", {phrase("a", "one", 0, false, kNowMs + 50)}, kNow, -1, std::int64_t(kNowMs + 51)},
      {"a clock before 1970", {}, std::chrono::system_clock::time_point{-5s}, -1, 1},
      {"the lowest order there is", {phrase("a", "one", std::numeric_limits<std::int64_t>::min())}, kNow,
       std::numeric_limits<std::int64_t>::min(), std::int64_t(kNowMs)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    seed_phrases(c.held);
    now_ = c.now;
    copy_text("added text");
    run_panel_header_action(state(), button(PanelButtonKind::AddPhrase));
    const PhraseTable table = *current_phrases(*store_);
    ASSERT_EQ(table.size(), c.held.size() + 1);
    // The id is generated, so the added phrase is found by its text. The size check above makes
    // sure that it is there.
    for (const auto& [id, entry] : table) {
      if (entry.text != "added text") continue;
      EXPECT_EQ(entry.sort_order, c.sort_order);
      EXPECT_EQ(entry.last_used, c.last_used);
      EXPECT_FALSE(entry.pinned);
      // The new phrase heads the rows in every case, even in the last one, where its order equals
      // that of the phrase already held.
      EXPECT_EQ(row_ids().front(), id);
    }
  }
}

TEST_F(PanelActionTest, TwoAddsGiveOrdersMinusOneAndMinusTwo) {
  copy_text("first");
  run_panel_header_action(state(), button(PanelButtonKind::AddPhrase));
  copy_text("second");
  run_panel_header_action(state(), button(PanelButtonKind::AddPhrase));
  // Keyed by text because the ids are generated.
  std::map<std::string, std::int64_t> orders;
  for (const auto& [id, entry] : *current_phrases(*store_)) orders[entry.text] = entry.sort_order;
  EXPECT_EQ(orders, (std::map<std::string, std::int64_t>{{"first", -1}, {"second", -2}}));
  EXPECT_EQ(state().panel.phrase_rows.size(), 2U);
  EXPECT_EQ(state().panel.phrase_rows.front().text, "second");
}

TEST_F(PanelActionTest, AFailedAddIsToldAndTheRowsStay) {
  // The row is not in the store, so a reload would make it disappear and the last check would
  // notice.
  const std::vector<PhraseRow> shown = {{"x", "shown", "", false}};
  show_phrase_rows(shown);
  // A folder where phrases.tsv goes: the file cannot be replaced.
  fs::create_directories(phrases_file() / "in-the-way");
  copy_text("new phrase");
  run_panel_header_action(state(), button(PanelButtonKind::AddPhrase));
  expect_failure_told(kPhrasesWriteFailed);
  EXPECT_TRUE(current_phrases(*store_)->empty());
  EXPECT_EQ(state().panel.phrase_rows, shown);
}

TEST_F(PanelActionTest, ABrokenStoreLockFailsTheAddAsAPoisonedLock) {
  // Adding has to take write_mutex. Once that lock is broken, the action must report the error and
  // leave both memory and file alone.
  testdata::break_lock(store_->write_mutex);
  copy_text("new phrase");
  run_panel_header_action(state(), button(PanelButtonKind::AddPhrase));
  expect_failure_told(kPoisonedLockError);
  EXPECT_TRUE(current_phrases(*store_)->empty());
  // Nothing was saved before this point, so a file here could only come from the failed add.
  EXPECT_FALSE(fs::exists(phrases_file()));
}

// ---- close, manage, clear

TEST_F(PanelActionTest, CloseAndUnknownButtonsCloseThePanel) {
  // These bytes go in raw. Whatever the number means to the action, the result must be a closed
  // panel.
  for (const std::uint8_t kind : {std::uint8_t{0}, std::uint8_t{6}, std::uint8_t{254}}) {
    SCOPED_TRACE(int(kind));
    show_phrase_rows({{"x", "shown", "", false}});
    run_panel_header_action(state(), kind);
    EXPECT_EQ(state().panel.kind, PanelKind::None);
    EXPECT_FALSE((*world_.ui->state.lock())->panel_key_focus);
    // Closing clears the kind and the key focus but keeps the owner.
    EXPECT_EQ(state().panel_owner, testdata::PointerWorld::kA);
  }
}

TEST_F(PanelActionTest, ManageClosesThePanelAndOpensThePhrasesPage) {
  // Installed before the click, because the action starts the program itself.
  const fs::path fifo = testdata::install_settings_program(install());
  show_phrase_rows({{"x", "shown", "", false}});
  run_panel_header_action(state(), button(PanelButtonKind::Manage));
  EXPECT_EQ(state().panel.kind, PanelKind::None);
  EXPECT_EQ(testdata::settings_program_output(fifo), "ran\n--page\nphrases\n");
}

TEST_F(PanelActionTest, ClearAsksForConfirmationAndCancelLeavesTheHistoryAlone) {
  // The first click only switches the panel to asking. The entry is not pinned, so a clear at this
  // point would remove it.
  hold_clips({{"a", 1, false, std::nullopt}});
  run_panel_header_action(state(), button(PanelButtonKind::Clear));
  EXPECT_TRUE(state().confirm_clear_mode);
  run_panel_header_action(state(), button(PanelButtonKind::CancelClear));
  EXPECT_FALSE(state().confirm_clear_mode);
  EXPECT_EQ(held_clips().size(), 1U);
}

TEST_F(PanelActionTest, ConfirmClearKeepsThePinnedEntriesInTheirOrder) {
  // The stamps run from new to old, and the loose clip sits between the pinned ones, so a wrong
  // order after filtering would show.
  const ClipItem pinned_new{"pinned new", 30, true, std::nullopt};
  const ClipItem loose{"loose", 20, false, "A"};
  const ClipItem pinned_old{"pinned old", 10, true, std::nullopt};
  const struct {
    const char* name;
    std::deque<ClipItem> held;
    std::deque<ClipItem> kept;
    std::optional<std::string> file;  // clipboard.json after; none: gone
  } cases[] = {
      {"only pinned: nothing written", {pinned_new, pinned_old}, {pinned_new, pinned_old}, "as it was"},
      {"none pinned: the file goes", {loose}, {}, std::nullopt},
      {"mixed", {pinned_new, loose, pinned_old}, {pinned_new, pinned_old},
       clipboard_history_text(ClipboardHistory{{pinned_new, pinned_old}})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // This is not text the history writer would produce, so finding it afterwards proves that the
    // file was not written.
    std::ofstream(clipboard_file(), std::ios::trunc) << "as it was";
    hold_clips(c.held);
    state().confirm_clear_mode = true;
    // The selection points at the third row and must be pulled back to the last one left: two kept
    // rows give 1, and an empty list gives 0.
    state().panel.clip_selected = 2;
    run_panel_header_action(state(), button(PanelButtonKind::ConfirmClear));
    EXPECT_FALSE(state().confirm_clear_mode);
    EXPECT_EQ(held_clips(), c.kept);
    EXPECT_EQ(state().panel.clip_rows, std::vector<ClipItem>(c.kept.begin(), c.kept.end()));
    EXPECT_EQ(state().panel.clip_selected, c.kept.empty() ? 0U : c.kept.size() - 1);
    if (c.file) {
      EXPECT_EQ(file_text(clipboard_file()), *c.file);
    } else {
      EXPECT_FALSE(fs::exists(clipboard_file()));
    }
  }
  EXPECT_TRUE(log_.lines(LogLevel::Warn).empty());
}

TEST_F(PanelActionTest, AClearThatCannotBeWrittenIsWarnedAndABrokenHistoryLockClearsNothing) {
  // A folder with something in it stands where clipboard.json goes, so the file cannot be written.
  fs::create_directories(clipboard_file() / "in-the-way");
  hold_clips({{"pinned", 2, true, std::nullopt}, {"loose", 1, false, std::nullopt}});
  run_panel_header_action(state(), button(PanelButtonKind::ConfirmClear));
  ASSERT_EQ(log_.lines(LogLevel::Warn).size(), 1U);
  // The loose clip is gone from memory although the write failed. Deleting a single row behaves
  // differently and keeps the history when its write fails.
  EXPECT_EQ(held_clips().size(), 1U);

  log_.clear();
  hold_clips({{"loose", 1, false, std::nullopt}});
  // Broken only after the clips are in place. The loose clip must survive, as the history may not
  // be changed through a poisoned lock.
  testdata::break_lock(store_->clipboard);
  run_panel_header_action(state(), button(PanelButtonKind::ConfirmClear));
  EXPECT_EQ(held_clips().size(), 1U);
  EXPECT_TRUE(fs::exists(clipboard_file()));
}

TEST_F(PanelActionTest, EveryHeaderActionAsksForARedraw) {
  for (std::uint8_t kind = 0; kind <= 6; ++kind) {
    SCOPED_TRACE(int(kind));
    // Discards the repaints of the previous round, so each action has to ask for its own.
    world_.take_repaints();
    run_panel_header_action(state(), kind);
    EXPECT_GE(world_.take_repaints(), 1);
  }
}

// ---- row actions

class PhraseRowActionTest : public PanelActionTest {
 protected:
  void SetUp() override {
    // The base creates the store, so the phrases can be seeded only after it.
    PanelActionTest::SetUp();
    seed_phrases({a_, b_});
    show_phrase_rows({row_of(a_), row_of(b_)});
  }
  // One unpinned and one pinned phrase, so that both pin and unpin have a row on which they change
  // something.
  PhraseEntry a_ = phrase("p_aaaaaaaaaaaa", "谢谢", 1);
  PhraseEntry b_ = phrase("p_bbbbbbbbbbbb", "好的", 2, true);
};

TEST_F(PhraseRowActionTest, APhraseAnotherWriterChangedOrRemovedIsToldAndTheRowsAreReloaded) {
  // Each case is an edit made after the panel took its rows. Any difference in text, shortcut or
  // pin state blocks the action, even a pin on a phrase that is already pinned: the row no longer
  // describes the entry the user saw.
  const struct {
    const char* name;
    std::function<void(PhraseEntry&)> change;  // none: removed
    std::uint8_t act;
    std::string_view error;
  } cases[] = {
      {"removed, delete", nullptr, action(RowActionKind::Delete), kPhraseDeletedError},
      {"removed, pin", nullptr, action(RowActionKind::Pin), kPhraseDeletedError},
      {"text changed", [](PhraseEntry& e) { e.text = "多谢"; }, action(RowActionKind::Delete), kPhraseChangedError},
      {"shortcut changed", [](PhraseEntry& e) { e.shortcut = "xx"; }, action(RowActionKind::Pin), kPhraseChangedError},
      {"pinned meanwhile", [](PhraseEntry& e) { e.pinned = true; }, action(RowActionKind::Pin), kPhraseChangedError},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // expect_failure_told allows a single warning, so the one from the previous case must go.
    log_.clear();
    PhraseEntry changed = a_;
    if (c.change) c.change(changed);
    // The settings program's edit, after the panel took its rows.
    seed_phrases(c.change ? std::vector<PhraseEntry>{changed, b_} : std::vector<PhraseEntry>{b_});
    // The panel is set back to the rows as they were before the edit, which makes them outdated.
    show_phrase_rows({row_of(a_), row_of(b_)});
    const std::string before = file_text(phrases_file());
    apply_row_action(state(), row_of(a_), c.act);
    expect_failure_told(c.error);
    // A refused action must leave the other writer's edit in the file byte for byte.
    EXPECT_EQ(file_text(phrases_file()), before);
    // The rows show the store as it is now: the row as it was shown is gone.
    const std::vector<PhraseRow>& rows = state().panel.phrase_rows;
    EXPECT_EQ(rows.size(), c.change ? 2U : 1U);
    EXPECT_EQ(std::ranges::find(rows, row_of(a_)), rows.end());
    EXPECT_NE(std::ranges::find(rows, row_of(b_)), rows.end());
    if (c.change) {
      EXPECT_NE(std::ranges::find(rows, row_of(changed)), rows.end());
    }
  }
}

TEST_F(PhraseRowActionTest, PinUnpinAndDeleteRewritePhrasesTsvAndPublish) {
  // The expected table is made by applying the same change to a copy of the current one, so a side
  // effect on another phrase would show as well.
  const struct {
    const char* name;
    PhraseRow row;
    std::uint8_t act;
    std::function<void(PhraseTable&)> expected;
  } cases[] = {
      {"pin", row_of(a_), action(RowActionKind::Pin), [this](PhraseTable& t) { t.at(a_.id).pinned = true; }},
      {"unpin", row_of(b_), action(RowActionKind::Unpin), [this](PhraseTable& t) { t.at(b_.id).pinned = false; }},
      {"delete", row_of(a_), action(RowActionKind::Delete), [this](PhraseTable& t) { t.erase(a_.id); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    seed_phrases({a_, b_});
    PhraseTable expected = *current_phrases(*store_);
    c.expected(expected);
    // The baselines are taken after seeding, which saves too. The checks below can then ask for
    // exactly one step of each counter.
    const std::uint64_t counter = store_->change_counter.load();
    const std::uint32_t wakes = store_->phrases.notifier.wake_counter.load();
    *store_->phrases.notifier.changed.lock_ignoring_poison() = false;
    apply_row_action(state(), c.row, c.act);
    EXPECT_EQ(read_phrases_file(phrases_file(), store_log_), expected);
    EXPECT_EQ(*current_phrases(*store_), expected);
    EXPECT_EQ(store_->change_counter.load(), counter + 1);
    // The recorded stamp follows the store's own write, so a later comparison with the file does
    // not take that write for someone else's change.
    EXPECT_EQ(store_->watch.lock_ignoring_poison()->phrases, file_stamp(phrases_file()));
    // Whoever waits on the phrase notifier has to be woken once and find the changed flag set.
    EXPECT_EQ(store_->phrases.notifier.wake_counter.load(), wakes + 1);
    EXPECT_TRUE(*store_->phrases.notifier.changed.lock_ignoring_poison());
    EXPECT_EQ(state().panel.phrase_rows.size(), expected.size());
    EXPECT_TRUE(log_.lines(LogLevel::Warn).empty());
  }
}

TEST_F(PhraseRowActionTest, AFailedWriteLeavesTheStoreAndIsTold) {
  const PhraseTable before = *current_phrases(*store_);
  // SetUp has already saved the file, and a folder of the same name can only be made once it is
  // gone.
  fs::remove(phrases_file());
  fs::create_directories(phrases_file() / "in-the-way");
  const std::uint64_t counter = store_->change_counter.load();
  apply_row_action(state(), row_of(a_), action(RowActionKind::Delete));
  expect_failure_told(kPhrasesWriteFailed);
  // The deletion must not stay in memory when it did not reach the file. The counter stays too, as
  // there is nothing to publish.
  EXPECT_EQ(*current_phrases(*store_), before);
  EXPECT_EQ(store_->change_counter.load(), counter);
  EXPECT_EQ(state().panel.phrase_rows.size(), 2U);
}

TEST_F(PhraseRowActionTest, ABrokenStoreLockIsToldAndTheRowsAreNotReloaded) {
  testdata::break_lock(store_->write_mutex);
  // Showing only one of the two stored phrases makes a reload visible: it would bring the other
  // one back. This differs from a changed phrase, after which the rows are reloaded.
  const std::vector<PhraseRow> shown = {row_of(b_)};  // not what the store holds
  state().panel.phrase_rows = shown;
  apply_row_action(state(), row_of(a_), action(RowActionKind::Pin));
  expect_failure_told(kPoisonedLockError);
  EXPECT_EQ(state().panel.phrase_rows, shown);
  EXPECT_FALSE(current_phrases(*store_)->at(a_.id).pinned);
}

TEST_F(PhraseRowActionTest, EditClosesThePanelAndOpensTheEditPageOfThePhrase) {
  const fs::path fifo = testdata::install_settings_program(install());
  apply_row_action(state(), row_of(a_), action(RowActionKind::Edit));
  EXPECT_EQ(state().panel.kind, PanelKind::None);
  EXPECT_FALSE((*world_.ui->state.lock())->panel_key_focus);
  // The phrase's id is part of the page argument, so the program knows which one to open.
  EXPECT_EQ(testdata::settings_program_output(fifo), "ran\n--page\nedit-phrase:p_aaaaaaaaaaaa\n");
  // Editing itself changes nothing here; that is left to the settings program.
  EXPECT_EQ(*current_phrases(*store_), (PhraseTable{{a_.id, a_}, {b_.id, b_}}));
}

class ClipRowActionTest : public PanelActionTest {
 protected:
  const ClipItem a_{"alpha", 30, false, std::nullopt};
  const ClipItem b_{"beta", 20, true, "A"};
};

TEST_F(ClipRowActionTest, DeleteRemovesTheEntryFromTheFileAndTheRows) {
  // The same clip is held twice. One delete removes only the first match, which leaves beta in
  // front and the second copy behind it.
  hold_clips({a_, b_, a_});
  state().panel.clip_selected = 2;
  apply_row_action(state(), PanelRow{a_}, action(RowActionKind::Delete));
  EXPECT_EQ(held_clips(), (std::deque<ClipItem>{b_, a_}));
  EXPECT_EQ(file_text(clipboard_file()), clipboard_history_text(ClipboardHistory{{b_, a_}}));
  EXPECT_EQ(state().panel.clip_rows, (std::vector<ClipItem>{b_, a_}));
  // The selection was on the last of three rows and moves to the last of two, from 2 to 1.
  EXPECT_EQ(state().panel.clip_selected, 1U);
  EXPECT_TRUE(log_.lines(LogLevel::Warn).empty());
}

TEST_F(ClipRowActionTest, AnEntryTheSettingsProgramDeletedIsNotWrittenBack) {
  // Stamped now: the file read again drops clips older than 90 days.
  const std::int64_t now = unix_seconds(std::chrono::system_clock::now());
  const ClipItem a{"alpha", now, false, std::nullopt};
  const ClipItem b{"beta", now - 1, true, "A"};
  // The double entry lets alpha be deleted twice: once to make the store write the file, and once
  // after the outside edit.
  hold_clips({a, b, a});
  apply_row_action(state(), PanelRow{a}, action(RowActionKind::Delete));
  ASSERT_EQ(file_text(clipboard_file()), clipboard_history_text(ClipboardHistory{{b, a}}));
  // The settings program deletes beta from the file; the panel's next delete starts from the file.
  testdata::write_file(clipboard_file(), clipboard_history_text(ClipboardHistory{{a}}));
  // Memory still holds beta and alpha, but the file now has alpha alone. Starting from the file
  // leaves nothing, whereas starting from memory would write beta back.
  apply_row_action(state(), PanelRow{a}, action(RowActionKind::Delete));
  EXPECT_EQ(held_clips(), std::deque<ClipItem>{});
  // Deleting the last clip leaves an empty list in the file, while a confirmed clear with nothing
  // pinned removes the file.
  EXPECT_EQ(file_text(clipboard_file()), "[]");
  EXPECT_TRUE(log_.lines(LogLevel::Warn).empty());
}

TEST_F(ClipRowActionTest, AClipThatChangedIsTold) {
  hold_clips({b_});
  // Text and stamp still match and only the pin differs. That is enough for the row to count as
  // outdated, so the pinned clip is kept.
  ClipItem unpinned = b_;
  unpinned.pinned = false;
  apply_row_action(state(), PanelRow{unpinned}, action(RowActionKind::Delete));
  expect_failure_told(kClipChangedError);
  EXPECT_EQ(held_clips(), (std::deque<ClipItem>{b_}));
  // The rows were empty before and now show the clip as it is held, so they were reloaded after
  // the refusal.
  EXPECT_EQ(state().panel.clip_rows, (std::vector<ClipItem>{b_}));
}

TEST_F(ClipRowActionTest, AFailedWriteKeepsTheHistory) {
  fs::create_directories(clipboard_file() / "in-the-way");
  hold_clips({a_, b_});
  apply_row_action(state(), PanelRow{a_}, action(RowActionKind::Delete));
  ASSERT_EQ(log_.lines(LogLevel::Warn).size(), 1U);
  // Unlike a confirmed clear, a failed delete leaves memory as it was, so the clip is still there
  // to try again.
  EXPECT_EQ(held_clips(), (std::deque<ClipItem>{a_, b_}));
  EXPECT_EQ(notice()->text, english(kPanelChangeFailedKey));
}

TEST_F(ClipRowActionTest, OnlyDeleteActsOnAClip) {
  hold_clips({a_});
  // These kinds belong to phrases. On a clip they must change nothing, write no file and show no
  // message.
  for (const RowActionKind kind : {RowActionKind::Pin, RowActionKind::Unpin, RowActionKind::Edit}) {
    apply_row_action(state(), PanelRow{a_}, action(kind));
  }
  EXPECT_EQ(held_clips(), (std::deque<ClipItem>{a_}));
  EXPECT_FALSE(fs::exists(clipboard_file()));
  EXPECT_FALSE(notice());
}

}  // namespace
}  // namespace tavn
