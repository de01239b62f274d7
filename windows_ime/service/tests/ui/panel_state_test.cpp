// SPDX-License-Identifier: Apache-2.0
#include "ui/panel_state.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "captured_log/captured_log.h"
#include "phrase/phrase_file.h"
#include "temp_dir/temp_dir.h"
#include "ui/ui_log.h"

namespace tavn {
namespace {

using testdata::CapturedLog;
using testdata::read_file;
using testdata::write_file;

WallClock clock_at_ms(std::int64_t ms) {
  return [ms] { return std::chrono::system_clock::time_point(std::chrono::milliseconds(ms)); };
}

PhraseEntry phrase(std::string id, std::string text, std::int64_t order, std::int64_t last_used) {
  return PhraseEntry{id, std::move(text), "", order, false, last_used};
}

PhraseRow row_of(const PhraseEntry& entry) { return PhraseRow{entry.id, entry.text, entry.shortcut, entry.pinned}; }

struct WriterCall {
  std::filesystem::path path;
  EmojiRecents recents;
};

// A panel over a data folder of its own, with a clock and a recents writer the test controls.
class PanelData : public ::testing::Test {
 protected:
  PanelData() : log_scope_(log_), state_(new_panel_state(dir_.path())) {
    services_.clock = clock_at_ms(1'000'000);
    services_.write_recents = [this](const std::filesystem::path& path, const EmojiRecents& recents) {
      writer_calls_.push_back({path, recents});
      return writer_result_;
    };
  }

  std::filesystem::path phrases_path() const { return dir_.file("phrases.tsv"); }

  void store_phrases(const std::vector<PhraseEntry>& entries) {
    PhraseTable table;
    for (const PhraseEntry& entry : entries) table.emplace(entry.id, entry);
    write_file(phrases_path(), phrases_file_text(table));
  }

  PhraseTable stored_phrases() {
    NullLogSink quiet;
    return read_phrases_file(phrases_path(), quiet);
  }

  void open_phrases(const std::vector<PhraseRow>& rows) {
    state_.prepared_phrase_rows = rows;
    ASSERT_TRUE(toggle_phrase_panel(state_, ui_string_tables(UiLanguage::Zh, 0)).open);
  }

  testdata::TempDir dir_;
  CapturedLog log_;
  ScopedUiLog log_scope_;
  PanelState state_;
  PanelServices services_;
  std::vector<WriterCall> writer_calls_;
  Result<void> writer_result_;
};

PanelOutcome handled(bool open, bool changed) {
  PanelOutcome outcome;
  outcome.handled = true;
  outcome.open = open;
  outcome.changed = changed;
  return outcome;
}

const PanelOutcome kStaysOpen = handled(true, true);

PanelOutcome committed(std::string text) {
  PanelOutcome outcome = handled(false, true);
  outcome.commit = std::move(text);
  return outcome;
}

EmojiView emoji_with(EmojiRecents recents) {
  EmojiView view;
  view.recents = std::move(recents);
  return view;
}

TEST_F(PanelData, ANewStateIsClosedAndEmptyWithTheDataFolderFiles) {
  EXPECT_EQ(state_.kind, PanelKind::None);
  EXPECT_FALSE(state_.emoji);
  EXPECT_FALSE(state_.incognito);
  EXPECT_EQ(state_.recent_path, dir_.path() / "emoji_recent.json");
  EXPECT_EQ(state_.phrases_path, dir_.path() / "phrases.tsv");

  const char* old = std::getenv("TAVN_DATA_DIR");
  const std::string kept = old != nullptr ? old : "";
  ::setenv("TAVN_DATA_DIR", dir_.path().c_str(), 1);
  const PanelState from_environment = new_panel_state();
  if (old != nullptr) {
    ::setenv("TAVN_DATA_DIR", kept.c_str(), 1);
  } else {
    ::unsetenv("TAVN_DATA_DIR");
  }
  EXPECT_EQ(from_environment.phrases_path, dir_.path() / "phrases.tsv");
}

TEST_F(PanelData, ClosingEmptiesTheShownRowsButKeepsThePreparedOnes) {
  const std::vector<PhraseRow> prepared{{"p", "准备好的", "", false}};
  state_.kind = PanelKind::Clipboard;
  state_.emoji = EmojiView{};
  state_.clip_rows = {ClipItem{"copied", 5, false, std::nullopt}};
  state_.clip_selected = 1;
  state_.phrase_rows = {{"a", "甲", "", false}};
  state_.phrase_selected = 1;
  state_.prepared_phrase_rows = prepared;
  EXPECT_TRUE(close_panel(state_));
  EXPECT_EQ(state_.kind, PanelKind::None);
  EXPECT_FALSE(state_.emoji);
  EXPECT_TRUE(state_.clip_rows.empty());
  EXPECT_TRUE(state_.phrase_rows.empty());
  EXPECT_EQ(state_.clip_selected, 0u);
  EXPECT_EQ(state_.phrase_selected, 0u);
  EXPECT_EQ(state_.prepared_phrase_rows, prepared);
  EXPECT_FALSE(close_panel(state_));  // nothing was open any more
}

TEST_F(PanelData, TogglingWithoutPreparedRowsShowsTheNoticeAndLeavesTheOldPanelClosed) {
  state_.kind = PanelKind::Clipboard;
  state_.clip_rows = {ClipItem{"copied", 5, false, std::nullopt}};
  const PanelOutcome outcome = toggle_phrase_panel(state_, ui_string_tables(UiLanguage::Zh, 0));
  PanelOutcome noticed = handled(false, false);
  noticed.notice = "还没有常用语，可在设置中添加";
  EXPECT_EQ(outcome, noticed);
  EXPECT_EQ(state_.kind, PanelKind::None);
  EXPECT_TRUE(state_.clip_rows.empty());
  EXPECT_EQ(toggle_phrase_panel(state_, ui_string_tables(UiLanguage::En, 0)).notice,
            "No phrases yet — add some in Settings");
}

TEST_F(PanelData, TogglingOpensOnThePreparedRowsAndTogglingAgainCloses) {
  const std::vector<PhraseRow> rows{{"a", "甲", "j", true}, {"b", "乙", "", false}};
  state_.prepared_phrase_rows = rows;
  state_.kind = PanelKind::Emoji;
  state_.emoji = EmojiView{};
  state_.phrase_selected = 3;
  EXPECT_EQ(toggle_phrase_panel(state_, ui_string_tables(UiLanguage::Zh, 0)), kStaysOpen);
  EXPECT_EQ(state_.kind, PanelKind::Phrases);
  EXPECT_EQ(state_.phrase_rows, rows);
  EXPECT_EQ(state_.phrase_selected, 0u);
  EXPECT_TRUE(state_.prepared_phrase_rows.empty());
  EXPECT_FALSE(state_.emoji);

  state_.prepared_phrase_rows = rows;  // prepared again meanwhile: an open panel still closes
  EXPECT_EQ(toggle_phrase_panel(state_, ui_string_tables(UiLanguage::Zh, 0)),
            handled(false, true));
  EXPECT_EQ(state_.kind, PanelKind::None);
  EXPECT_TRUE(state_.phrase_rows.empty());
  EXPECT_EQ(state_.prepared_phrase_rows, rows);
}

TEST_F(PanelData, ACommitStampsTheLastUseAboveEveryStoredStamp) {
  struct Case {
    const char* what;
    std::int64_t now_ms;
    std::int64_t row_used;
    std::int64_t other_used;
    std::int64_t stamp;
  };
  const Case cases[] = {
      {"the clock ahead", 2'000'000, 0, 1000, 2'000'000},
      {"the clock gone back", 1000, 0, 5000, 5001},
      {"the phrase's own stamp is the latest", 100, 9000, -7, 9001},
      {"a clock before 1970, nothing used", -10'000, 0, -3, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    store_phrases({phrase("hi", "你好", 1, c.row_used), phrase("other", "别的", 0, c.other_used)});
    open_phrases({row_of(phrase("other", "别的", 0, 0)), row_of(phrase("hi", "你好", 1, 0))});
    services_.clock = clock_at_ms(c.now_ms);
    EXPECT_EQ(commit_phrase_row(state_, 1, services_), committed("你好"));
    EXPECT_EQ(state_.kind, PanelKind::None);
    const PhraseTable stored = stored_phrases();
    EXPECT_EQ(stored.at("hi"), phrase("hi", "你好", 1, c.stamp));
    EXPECT_EQ(stored.at("other"), phrase("other", "别的", 0, c.other_used));
  }
  EXPECT_EQ(log_.size(), 0u);
}

TEST_F(PanelData, APhraseDeletedMeanwhileIsCommittedAndTheFileKeepsItsBytes) {
  const std::string bytes = std::string(kPhrasesFirstLine) + "# kept as typed\nother\t别的\t\t0\t0\t7\n";
  write_file(phrases_path(), bytes);
  open_phrases({{"gone", "已删除", "", false}});
  EXPECT_EQ(commit_phrase_row(state_, 0, services_), committed("已删除"));
  EXPECT_EQ(read_file(phrases_path()), bytes);
  EXPECT_EQ(log_.size(), 0u);
}

TEST_F(PanelData, AnUnreadablePhrasesFileRecordsNothingAndTheCommitHappens) {
  std::filesystem::create_directory(phrases_path());  // cannot be read as a file
  open_phrases({{"hi", "你好", "", false}});
  EXPECT_EQ(commit_phrase_row(state_, 0, services_), committed("你好"));
  EXPECT_TRUE(std::filesystem::is_directory(phrases_path()));
  EXPECT_EQ(log_.size(), 0u);
}

TEST_F(PanelData, AnUnwritablePhrasesFileIsAWarningAndTheCommitHappens) {
  store_phrases({phrase("hi", "你好", 0, 3)});
  const std::string bytes = read_file(phrases_path());
  // The file's transaction lock cannot be made: the write is refused.
  std::filesystem::create_directory(dir_.file("phrases.tsv.lock"));
  open_phrases({{"hi", "你好", "", false}});
  EXPECT_EQ(commit_phrase_row(state_, 0, services_), committed("你好"));
  EXPECT_EQ(read_file(phrases_path()), bytes);
  const std::vector<std::string> warnings = log_.lines(LogLevel::Warn);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_TRUE(warnings[0].starts_with(kPhrasesWriteFailed)) << warnings[0];
  EXPECT_GT(warnings[0].size(), kPhrasesWriteFailed.size());  // with the error
}

TEST_F(PanelData, ARowPastTheEndCommitsNothing) {
  store_phrases({phrase("hi", "你好", 0, 3)});
  const std::string bytes = read_file(phrases_path());
  open_phrases({{"hi", "你好", "", false}});
  EXPECT_EQ(commit_phrase_row(state_, 1, services_), kStaysOpen);
  EXPECT_EQ(state_.kind, PanelKind::Phrases);
  EXPECT_EQ(state_.phrase_rows.size(), 1u);
  EXPECT_EQ(read_file(phrases_path()), bytes);
}

TEST_F(PanelData, WithoutAPhrasesPathTheCommitTouchesNoFile) {
  state_.phrases_path.reset();
  open_phrases({{"hi", "你好", "", false}});
  EXPECT_EQ(commit_phrase_row(state_, 0, services_), committed("你好"));
  EXPECT_TRUE(std::filesystem::is_empty(dir_.path()));
}

TEST_F(PanelData, FinishingSavesTheEmojiRecentsUnlessIncognitoOrWithoutEmoji) {
  struct Case {
    const char* what;
    bool emoji;
    bool incognito;
    bool saved;
  };
  const Case cases[] = {
      {"emoji shown", true, false, true},
      {"emoji shown, incognito", true, true, false},
      {"no emoji view", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writer_calls_.clear();
    state_.kind = c.emoji ? PanelKind::Emoji : PanelKind::Clipboard;
    if (c.emoji) state_.emoji = emoji_with({"😀", "👍"});
    state_.incognito = c.incognito;
    EXPECT_EQ(finish_panel_with_commit(state_, "😀", services_), committed("😀"));
    EXPECT_EQ(state_.kind, PanelKind::None);
    EXPECT_FALSE(state_.emoji);
    ASSERT_EQ(writer_calls_.size(), c.saved ? 1u : 0u);
    if (c.saved) {
      EXPECT_EQ(writer_calls_[0].path, dir_.path() / "emoji_recent.json");
      EXPECT_EQ(writer_calls_[0].recents, (EmojiRecents{"😀", "👍"}));
    }
  }
  EXPECT_EQ(log_.size(), 0u);
}

TEST_F(PanelData, IncognitoLeavesTheRecentsFileAsItWas) {
  // The service's own writer this time: the file on disk is what is checked.
  const std::filesystem::path recents = dir_.file("emoji_recent.json");
  const std::string before = R"({"items":["🐱"]})";
  for (const bool incognito : {true, false}) {
    write_file(recents, before);
    state_.kind = PanelKind::Emoji;
    state_.emoji = emoji_with({"😀", "👍"});
    state_.incognito = incognito;
    EXPECT_EQ(finish_panel_with_commit(state_, "😀"), committed("😀"));
    EXPECT_EQ(read_file(recents), incognito ? before : R"({"items":["😀","👍"]})") << incognito;
  }
}

TEST_F(PanelData, AFailedRecentsWriteIsAWarningAndTheCommitHappens) {
  writer_result_ = fail("No space left on device (os error 28)");
  state_.kind = PanelKind::Emoji;
  state_.emoji = emoji_with({"😀"});
  EXPECT_EQ(finish_panel_with_commit(state_, "😀", services_), committed("😀"));
  EXPECT_EQ(log_.lines(LogLevel::Warn),
            std::vector<std::string>{"写最近使用表失败：No space left on device (os error 28)"});
  EXPECT_EQ(state_.kind, PanelKind::None);
}

TEST_F(PanelData, FinishingWithoutATextChangesNothing) {
  state_.kind = PanelKind::Emoji;
  state_.emoji = emoji_with({"😀"});
  EXPECT_EQ(finish_panel_with_commit(state_, std::nullopt, services_), kStaysOpen);
  EXPECT_EQ(state_.kind, PanelKind::Emoji);
  EXPECT_TRUE(state_.emoji);
  EXPECT_TRUE(writer_calls_.empty());
}

}  // namespace
}  // namespace tavn
