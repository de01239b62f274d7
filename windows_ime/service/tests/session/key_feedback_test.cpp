// SPDX-License-Identifier: Apache-2.0
// The click sound, the language HUD, the status bar's focus and the sync worker's record slot.
#include <gtest/gtest.h>

#include <thread>

#include "ime_core/sha256/sha256.h"
#include "net/sync_record.h"
#include "session/key_feedback.h"
#include "session_fixture.h"
#include "shared_state/ui_post.h"

namespace tavn {
namespace {

using testdata::SessionTest;

// Checks the feedback a key press or focus change gives: the click clip, the language notice, the
// published focus, the panel's key focus and the record of a running sync. The click tests need no
// service; the others work on the shared UI state or the settings store in context_, and read that
// state back under its own lock. Repaints are counted through poster_, and because a pending
// repaint absorbs later ones, a test clears the pending mark before it expects another post.
std::string hex_of(const std::vector<std::uint8_t>& bytes) {
  const Sha256Digest digest = sha256_bytes(ByteSpan(bytes.data(), bytes.size()));
  return hex_lower(ByteSpan(digest.data(), digest.size()));
}

TEST(KeyClick, TheWavFileAtEachVolume) {
  // Digests of the bytes computed apart from this code, from the click's formula.
  const std::pair<std::uint8_t, std::string> golden[] = {
      {0, "aba40950b7ece9c7e508113cbd052184a2f13755a8cae3e15f39859a4da9c825"},
      {60, "b04a094b07ef7c4b484640305cb51006cc27431ce5b9fd82ff519bbc85689f70"},
      {250, "471e4bfc7c5c3b5e1d70b0fa009d3d912136d5e8e80b7e0032101ae458b8e3ce"},
  };
  for (const auto& [volume, digest] : golden) {
    const SoundClip wav = key_click_wav(volume);
    // 1366 bytes are the 44-byte header plus 1322 bytes of samples, whatever the volume.
    ASSERT_EQ(wav->size(), 1366u) << int(volume);
    EXPECT_EQ(hex_of(*wav), digest) << int(volume);
  }
  // The reference outlives the clip handle returned here, so it relies on the cache keeping the
  // clip for volume 60.
  const std::vector<std::uint8_t>& wav = *key_click_wav(60);
  const std::string header(wav.begin(), wav.begin() + 44);
  EXPECT_EQ(header.substr(0, 4), "RIFF");
  EXPECT_EQ(header.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(header.substr(36, 4), "data");
  // The data length is little-endian: bytes 42 and 5 give 42 + 5 * 256 = 1322, the file size less
  // the header.
  EXPECT_EQ(wav[40] | (wav[41] << 8), 1322);
  EXPECT_EQ(key_click_wav(0), key_click_wav(10));  // clamped, and made once
  EXPECT_EQ(key_click_wav(250), key_click_wav(100));
  // Neighbouring volumes inside the range keep clips of their own; only values outside it share
  // one.
  EXPECT_NE(key_click_wav(60), key_click_wav(61));
}

TEST(KeyClick, PlaysTheCachedClip) {
  HeadlessAudioOutput output;
  play_key_click(60, output);
  EXPECT_EQ(output.last_clip(), key_click_wav(60));
  EXPECT_EQ(output.played(), 1u);
}

class KeyFeedbackTest : public SessionTest {};

TEST_F(KeyFeedbackTest, TheLanguageHudShowsForOnePointTwoSeconds) {
  auto session = make_session();
  session->settings = changed([](Settings& s) { s.ui_language = UiLanguage::En; });
  const auto started = std::chrono::steady_clock::now();
  show_language_hud(*session, Language::Latin);
  {
    // The guard ends with this block, because whatever removes the notice later needs the same
    // lock.
    auto state = context_->ui->state.lock();
    ASSERT_TRUE((*state)->notice.has_value());
    EXPECT_EQ((*state)->notice->text, "English ABC");
    EXPECT_EQ((*state)->notice->flags, kLatinHudFlag);
  }
  // Polls until the notice is gone, dropping the lock before each sleep; the ten-second limit
  // turns a notice that never ends into a failure, not a hang.
  for (;;) {
    {
      auto state = context_->ui->state.lock();
      if (!(*state)->notice) break;
    }
    ASSERT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // The clock was read before the notice was shown, so a notice that stays its full time cannot
  // measure under 1200 ms, however slow the polling is.
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(1200));

  session->settings = changed([](Settings& s) { s.win_switch_hud = false; });
  show_language_hud(*session, Language::Zh);
  EXPECT_FALSE((*context_->ui->state.lock())->notice.has_value());
  teardown_input_session(*session);
}

TEST_F(KeyFeedbackTest, FocusMovesPostOneRepaintAndAReFocusNone) {
  UiHandle& ui = *context_->ui;
  const auto repaints = [&] { return poster_->count(kUiRepaintMessage); };
  publish_focus_language(ui, 1, Language::Zh, true);
  EXPECT_EQ(repaints(), 1u);
  clear_ui_repaint_pending(ui);
  publish_focus_language(ui, 2, Language::Zh, true);
  EXPECT_EQ(repaints(), 2u);
  clear_ui_repaint_pending(ui);
  // The pending mark was cleared just before, so the unchanged count means that nothing was
  // posted, not that a post was absorbed.
  publish_focus_language(ui, 2, Language::Zh, true);
  EXPECT_EQ(repaints(), 2u);
  publish_focus_language(ui, 2, Language::Mvf, true);  // the same session, another language
  EXPECT_EQ(repaints(), 3u);
  clear_ui_repaint_pending(ui);
  // Losing focus counts as a change too: it posts once more and leaves no focused connection.
  publish_focus_language(ui, 2, Language::Mvf, false);
  EXPECT_EQ(repaints(), 4u);
  EXPECT_FALSE((*ui.state.lock())->focused_connection.has_value());
}

TEST_F(KeyFeedbackTest, FocusTakesAWaitingActivationAndDropsTheShiftClaim) {
  UiHandle& ui = *context_->ui;
  {
    auto state = ui.state.lock();
    (*state)->activation_waiting = 3;
    (*state)->shift_release_claimed = {3};
  }
  publish_focus_language(ui, 3, Language::MnCyrl, true);
  auto state = ui.state.lock();
  EXPECT_EQ((*state)->focused_connection, 3u);
  EXPECT_EQ((*state)->activation_target, std::pair(std::uint64_t{3}, Language::MnCyrl));
  EXPECT_TRUE((*state)->shift_release_claimed.empty());
  EXPECT_EQ((*state)->connection_languages.at(3), Language::MnCyrl);
}

TEST_F(KeyFeedbackTest, PanelKeyFocusReadsTheUiFlagAndABrokenLockAsFalse) {
  UiHandle& ui = *context_->ui;
  EXPECT_FALSE(panel_has_key_focus(ui));
  (*ui.state.lock())->panel_key_focus = true;
  EXPECT_TRUE(panel_has_key_focus(ui));
  try {
    auto guard = ui.state.lock();
    // Unwinding destroys the guard while an exception is in flight, which leaves the lock broken
    // for later callers.
    throw 1;
  } catch (int) {
  }
  // panel_key_focus was set to true above, so false here comes from the lock and not from the
  // flag.
  EXPECT_FALSE(panel_has_key_focus(ui));
}

TEST_F(KeyFeedbackTest, TheSyncRecordIsTheWorkersWhileOneRuns) {
  SettingsStore& store = *context_->settings;
  EXPECT_EQ(lexicon_sync_record(store), nullptr);
  auto record = std::make_shared<SyncSignal>();
  **store.sync_signal.write() = record;
  EXPECT_EQ(lexicon_sync_record(store), record);
}

}  // namespace
}  // namespace tavn
