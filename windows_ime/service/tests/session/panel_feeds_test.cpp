// SPDX-License-Identifier: Apache-2.0
#include "session/panel_feeds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "session_fixture.h"
#include "shared_state/ui_updates.h"
#include "store/phrase_store.h"

namespace tavn {
namespace {

using testdata::SessionTest;

// Follows a panel request from the session to the UI: it is queued, the rows for its panel are
// published and one repaint is posted. Phrase panels also seed preset phrases, which pass through
// the phrase file, the published table and the list of seeded languages, so the tests compare all
// three. The rest checks who may clear the candidate window or end the recording indicator, and
// how store waiters are woken. Failures are produced by a refused post, a broken lock or a folder
// where the phrase file belongs.
UiCommand tool_panel(std::uint8_t tool) { return ui_command::ShowPanel{tool}; }

// The capture number marks each request, so a test can tell which ones survived and in what order.
UiCommand emoji_open(std::uint64_t capture) { return ui_command::OpenEmojiPanel{.capture = capture}; }

std::vector<std::string> ids_of(const PhraseTable& table) {
  std::vector<std::string> ids;
  for (const auto& [id, entry] : table) ids.push_back(id);
  return ids;
}

TEST_F(SessionTest, SeventeenQueuedRequestsKeepTheLastSixteenInOrderAndPostOneRepaint) {
  for (std::uint64_t capture = 1; capture <= 17; ++capture) {
    EXPECT_TRUE(queue_ui_update(*context_->ui, 1, emoji_open(capture)));
  }
  const auto commands = queued_commands();
  ASSERT_EQ(commands.size(), 16u);
  // Capture 1, the oldest, was dropped: index 0 holds capture 2 and index 15 holds 17.
  for (std::size_t i = 0; i < commands.size(); ++i) EXPECT_EQ(commands[i].second, emoji_open(i + 2));
  EXPECT_EQ(poster_->count(kUiRepaintMessage), 1u);  // coalesced until the UI thread handles it

  context_->ui->redraw_pending = false;  // the UI thread drained the queue
  queue_ui_update(*context_->ui, 1, emoji_open(18));
  EXPECT_EQ(poster_->count(kUiRepaintMessage), 2u);
}

TEST_F(SessionTest, AFailedRepaintPostIsTriedAgainByTheNextRequest) {
  poster_->accept = false;
  queue_ui_update(*context_->ui, 1, emoji_open(1));
  // A refused post must not leave the pending mark set, or later requests would wait for a repaint
  // that never comes.
  EXPECT_FALSE(context_->ui->redraw_pending.load());
  poster_->accept = true;
  queue_ui_update(*context_->ui, 1, emoji_open(2));
  // The poster counts attempts, so the refused one and the accepted one make two.
  EXPECT_EQ(poster_->count(kUiRepaintMessage), 2u);
  EXPECT_TRUE(context_->ui->redraw_pending.load());
}

TEST_F(SessionTest, ABrokenQueueLockDropsTheRequest) {
  try {
    auto held = context_->ui->commands.lock();
    throw 1;
  } catch (int) {
  }
  // The request is reported as dropped, and no repaint is posted for a queue that did not change.
  EXPECT_FALSE(queue_ui_update(*context_->ui, 1, emoji_open(1)));
  EXPECT_EQ(poster_->count(kUiRepaintMessage), 0u);
}

TEST_F(SessionTest, EachRequestPublishesOnlyItsOwnPanelRows) {
  context_->settings->clipboard.lock().value()->items = {ClipItem{"copied", 10, false, {}},
                                                          ClipItem{"older", 5, true, std::string("app")}};
  auto session = make_session();
  session->language = Language::Zh;
  // Each lock is taken only while its size is read, so the lambda holds none when the next request
  // needs them.
  auto rows = [&] {
    return std::pair(context_->ui->clipboard_rows.lock().value()->size(),
                     context_->ui->phrase_rows.lock().value()->size());
  };
  load_session_languages(*session, tool_panel(kClipboardPanel));
  EXPECT_EQ(rows(), std::pair(std::size_t{2}, std::size_t{0}));
  EXPECT_EQ(context_->ui->clipboard_rows.lock().value()->at(1), (ClipItem{"older", 5, true, std::string("app")}));
  load_session_languages(*session, tool_panel(kPhrasePanel));
  // Asking for phrases empties the clipboard rows, and this first request for zh also seeds its
  // eight presets.
  EXPECT_EQ(rows(), std::pair(std::size_t{0}, std::size_t{8}));
  load_session_languages(*session, emoji_open(3));
  // The emoji panel uses neither list, so the rows of the panel before it are emptied as well.
  EXPECT_EQ(rows(), std::pair(std::size_t{0}, std::size_t{0}));
  EXPECT_EQ(queued_commands().size(), 3u);
  EXPECT_EQ(**context_->ui->settings_copy.lock().value(), *current_settings(*context_->settings));
}

TEST_F(SessionTest, PresetsAreSeededOncePerLanguageAndAnExistingPresetIdKeepsItsText) {
  // Takes the id of the third preset, with a text of its own and sort order 5.
  auto own = make_phrase_entry("preset:zh:3", "我自己的话", "", 5);
  ASSERT_TRUE(own.has_value());
  ASSERT_TRUE(save_phrases(*context_->settings, PhraseTable{{own->id, *own}}));
  auto session = make_session();
  session->language = Language::Zh;
  load_session_languages(*session, tool_panel(kPhrasePanel));

  PhraseTable table = *current_phrases(*context_->settings);
  // Eight and not nine: the existing entry fills the place of preset 3.
  ASSERT_EQ(table.size(), 8u);
  EXPECT_EQ(table.at("preset:zh:3").text, "我自己的话");
  EXPECT_EQ(table.at("preset:zh:1").text, "好的");
  EXPECT_EQ(table.at("preset:zh:7").text, "不好意思，现在不方便，稍后回复您");
  EXPECT_EQ(table.at("preset:zh:1").sort_order, 6);  // after the highest existing order
  // The seven added presets take orders 6 to 12 in turn; preset 3 is skipped and uses none, so
  // preset 8 ends at 12 and not 13.
  EXPECT_EQ(table.at("preset:zh:8").sort_order, 12);
  EXPECT_EQ(current_settings(*context_->settings)->phrase_presets_seeded, std::vector<std::string>{"zh"});
  // What the file holds is what was published.
  EXPECT_EQ(ids_of(read_phrases_file(context_->settings->phrases_path, log_)), ids_of(table));
  EXPECT_TRUE(*context_->settings->phrases.notifier.changed.lock().value());

  // A deleted preset stays deleted: zh is recorded as seeded.
  table.erase("preset:zh:1");
  ASSERT_TRUE(save_phrases(*context_->settings, table));
  // The seeded mark decides, not the missing id; without it the deleted preset would come back
  // each time the panel opens.
  load_session_languages(*session, tool_panel(kPhrasePanel));
  EXPECT_FALSE(current_phrases(*context_->settings)->contains("preset:zh:1"));

  // Another language gets its own, once; a language no session types in is seeded as latin.
  session->language = Language::Bo;
  load_session_languages(*session, tool_panel(kPhrasePanel));
  // Bo has no mark of its own here: it is recorded as latin and gets the latin texts.
  EXPECT_EQ(current_phrases(*context_->settings)->at("preset:latin:6").text, "Got it");
  EXPECT_EQ(current_settings(*context_->settings)->phrase_presets_seeded,
            (std::vector<std::string>{"zh", "latin"}));
  // Seven zh entries are left after the deletion, and eight latin ones join them.
  EXPECT_EQ(current_phrases(*context_->settings)->size(), 15u);
}

TEST_F(SessionTest, SeedingKeepsAPhraseAnotherWriterAddedMeanwhile) {
  // Written behind the published table's back, as the settings program does.
  auto other = make_phrase_entry("mine", "别人刚加的", "", 0);
  // Only the file changes here; the published table does not know this entry, so seeding has to
  // start from the file to keep it.
  ASSERT_TRUE(write_phrases_file(PhraseTable{{other->id, *other}}, context_->settings->phrases_path));
  seed_phrase_presets(*context_->settings, Language::MnCyrl);
  const PhraseTable table = *current_phrases(*context_->settings);
  EXPECT_TRUE(table.contains("mine"));
  EXPECT_EQ(table.at("preset:mn_cyrl:2").text, "Баярлалаа.");
  // The other writer's entry plus eight presets; seeding from the published table would have lost
  // the first.
  EXPECT_EQ(table.size(), 9u);
}

TEST_F(SessionTest, AFailedPhraseWriteIsAWarningAndTheLanguageIsStillMarked) {
  std::filesystem::create_directories(context_->settings->phrases_path);  // a folder: cannot be written
  seed_phrase_presets(*context_->settings, Language::Mvf);
  const auto warnings = log_.lines(LogLevel::Warn);
  ASSERT_FALSE(warnings.empty());
  EXPECT_TRUE(warnings.back().starts_with("常用语预设落盘失败：")) << warnings.back();
  // The language is marked even though nothing was saved, so later requests do not seed it again.
  EXPECT_EQ(current_settings(*context_->settings)->phrase_presets_seeded, std::vector<std::string>{"mvf"});
}

TEST_F(SessionTest, PresetTablesHoldEightTextsPerLanguage) {
  const std::vector<PhraseEntry> mvf = phrase_presets(Language::Mvf);
  ASSERT_EQ(mvf.size(), 8u);
  EXPECT_EQ(mvf[0].id, "preset:mvf:1");
  EXPECT_EQ(mvf[0].text, "ᠵᠠ");
  EXPECT_EQ(phrase_presets(Language::Latin)[4].text, "I'll be right there");
  EXPECT_EQ(phrase_presets(Language::MnCyrl)[7].id, "preset:mn_cyrl:8");
  for (Language language : {Language::Zh, Language::Mvf, Language::MnCyrl, Language::Latin}) {
    for (const PhraseEntry& entry : phrase_presets(language)) {
      EXPECT_TRUE(make_phrase_entry(entry.id, entry.text, "", 0).has_value()) << entry.id;  // storable
    }
  }
}

TEST_F(SessionTest, PhraseEntriesArePinnedFirstThenRecentThenTheRest) {
  PhraseTable table;
  auto add = [&](std::string id, std::int64_t order, bool pinned, std::int64_t used) {
    PhraseEntry entry{id, "t", "", order, pinned, used};
    table.emplace(id, entry);
  };
  add("a", 4, false, 0);
  add("b", 3, false, 200);
  add("c", 2, true, 0);
  add("d", 1, false, 100);
  add("e", 0, false, 0);
  auto ids = [](const std::vector<PhraseEntry>& entries) {
    std::vector<std::string> out;
    for (const PhraseEntry& entry : entries) out.push_back(entry.id);
    return out;
  };
  // The pinned c leads. Then come the used ones, latest first: b at 200 and d at 100. The unused
  // ones follow by sort order: e at 0 and a at 4.
  EXPECT_EQ(ids(order_phrase_entries(table, true)), (std::vector<std::string>{"c", "b", "d", "e", "a"}));
  // Without the recent group only the pin and the sort order count: c, then e 0, d 1, b 3, a 4.
  EXPECT_EQ(ids(order_phrase_entries(table, false)), (std::vector<std::string>{"c", "e", "d", "b", "a"}));
}

TEST_F(SessionTest, TheCandidateWindowIsClearedOnlyForItsOwnerOrNobody) {
  struct Case {
    std::optional<std::uint64_t> owner;
    bool cleared;
  };
  // Connection 1 does the clearing, so its own view and one without an owner go, while the view of
  // connection 2 stays.
  for (const Case& c : {Case{1, true}, Case{std::nullopt, true}, Case{2, false}}) {
    context_->ui->state.lock().value()->candidate_view = PublishedCandidateView{true, c.owner, {Cand{"x", 0, "1", {}}}};
    // A mark left by the previous case would absorb this case's repaint and spoil the count.
    context_->ui->redraw_pending = false;
    const std::size_t posts = poster_->count(kUiRepaintMessage);
    clear_candidate_window(*context_->ui, 1);
    const PublishedCandidateView view = context_->ui->state.lock().value()->candidate_view;
    EXPECT_EQ(!view.shown && view.items.empty(), c.cleared);
    EXPECT_EQ(poster_->count(kUiRepaintMessage) - posts, c.cleared ? 1u : 0u);
  }
}

TEST_F(SessionTest, TheRecordingIndicatorEndsOnlyForItsOwnConnectionAndCapture) {
  auto indicator = [&] { return context_->ui->state.lock().value()->recording; };
  set_recording_indicator(*context_->ui, 1, 7, true);
  EXPECT_EQ(indicator().state, RecordingState::Shown);
  // This call has the right connection but another capture, and the next has the right capture but
  // another connection; a late stop from either must not end the running recording.
  set_recording_indicator(*context_->ui, 1, 8, false);
  set_recording_indicator(*context_->ui, 2, 7, false);
  EXPECT_EQ(indicator().state, RecordingState::Shown);
  set_recording_indicator(*context_->ui, 1, 7, false);
  EXPECT_EQ(indicator().state, RecordingState::Ended);
  // Ending changes the state but keeps the owner.
  EXPECT_EQ(indicator().owner, 1u);
}

TEST_F(SessionTest, LoadingAPhraseFileWritesPublishesAndTellsTheWaitersOnlyOnSuccess) {
  StoreNotifier& notifier = context_->settings->phrases.notifier;
  auto entry = make_phrase_entry("p1", "你好", "nh", 0);
  ASSERT_TRUE(load_phrase_file(*context_->settings, PhraseTable{{entry->id, *entry}}));
  EXPECT_EQ(notifier.wake_counter.load(), 1u);
  EXPECT_EQ(current_phrases(*context_->settings)->at("p1").shortcut, "nh");
  EXPECT_EQ(read_phrases_file(context_->settings->phrases_path, log_).size(), 1u);

  std::filesystem::remove(context_->settings->phrases_path);
  // A folder in place of the file makes the write fail.
  std::filesystem::create_directories(context_->settings->phrases_path);
  EXPECT_FALSE(load_phrase_file(*context_->settings, PhraseTable{}));
  EXPECT_EQ(notifier.wake_counter.load(), 1u);
  // The empty table was not published: the file is written first, and a failure leaves both the
  // old entries and the wake counter as they were.
  EXPECT_EQ(current_phrases(*context_->settings)->size(), 1u);
}

TEST_F(SessionTest, NotifyingStoreWaitersSetsTheFlagAndMovesTheCounter) {
  StoreNotifier& notifier = context_->settings->phrases.notifier;
  const std::uint32_t before = notifier.wake_counter.load();
  notify_store_waiters(notifier);
  EXPECT_TRUE(*notifier.changed.lock().value());
  // The counter is compared with its earlier value, since waiters notice a change in it and not a
  // particular number.
  EXPECT_EQ(notifier.wake_counter.load(), before + 1);
}

}  // namespace
}  // namespace tavn
