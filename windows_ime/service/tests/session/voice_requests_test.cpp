// SPDX-License-Identifier: Apache-2.0
#include "session/voice_requests.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "broken_lock/broken_lock.h"
#include "session/panel_feeds.h"
#include "tool_fixture.h"
#include "voice/voice_launcher.h"
#include "voice/voice_session.h"

namespace tavn {
namespace {

// Expected value for voice_state() comparisons. Text and levels stay at their defaults, so a test
// that needs levels fills them in itself, as the level history test does.
HudVoiceRecord voice_item(std::uint64_t session, std::uint64_t capture, HudVoiceState state) {
  HudVoiceRecord record;
  record.state = state;
  record.session = session;
  record.capture = capture;
  return record;
}

using testdata::ToolSessionTest;

// std::get throws std::bad_variant_access when the handler answers with another kind of response,
// so a wrong response type fails the calling test instead of being compared.
response::VoiceSession voice_answer(InputSession& session) {
  return std::get<response::VoiceSession>(handle_voice_session(session, request::VoiceSession{}));
}

TEST_F(ToolSessionTest, VoiceSessionWithoutVoiceAnswersNoCaptureAndNotRecording) {
  auto session = owner_session();
  EXPECT_EQ(voice_answer(*session), (response::VoiceSession{std::nullopt, false}));
}

// Without a capture device the start fails as a recording that cannot begin: one notice, no
// voice session left behind, the session's flags untouched.
TEST_F(ToolSessionTest, TheHeadlessVoiceStartFailsWithTheRecordingNotice) {
  // Must be in place before the click below, since it is the start that goes through the launcher.
  context_->voice->launcher = headless_voice_launcher();
  auto session = owner_session();
  start_voice_from_click(*session);
  EXPECT_EQ(notice_text(), "无法启动录音：没有可用的录音设备");
  EXPECT_TRUE(slot_empty());
  EXPECT_FALSE(session->voice_flags[kVoiceByShortcut]);
  // The indicator stays at None here, while a stopped, committed, cancelled or at-once-ended voice
  // session leaves it at Ended.
  EXPECT_EQ(indicator().state, RecordingState::None);
  EXPECT_EQ(voice_answer(*session), (response::VoiceSession{std::nullopt, false}));
}

TEST_F(ToolSessionTest, AStartedVoiceSessionIsRecordedEverywhereItIsShown) {
  auto launcher = use_scripted_launcher();
  // Connection 2 and capture 1 differ on purpose for the checks: the launcher, the event queue,
  // the indicator and the panel record each have to carry 2 as the session and 1 as the capture,
  // so swapped numbers show up.
  auto session = owner_session(2, Language::Mvf);
  start_voice_from_click(*session);

  EXPECT_FALSE(notice_text());
  EXPECT_TRUE(session->voice_flags[kVoiceByShortcut]);
  // Asserted rather than expected, because requests[0] is indexed below and must not be read when
  // nothing was launched.
  ASSERT_EQ(launcher->captures, (std::vector<std::uint64_t>{1}));
  EXPECT_EQ(launcher->connections, (std::vector<std::uint64_t>{2}));
  EXPECT_EQ(launcher->recording_at_start, (std::vector<bool>{true}));
  // The session's language and the recognizer's code travel side by side in the request: Mvf gives
  // "mvf" for the first and "mw" for the second.
  EXPECT_EQ(launcher->requests[0].language, "mvf");
  EXPECT_EQ(launcher->requests[0].asr_code, "mw");
  // The start itself queues revision 0 of capture 1 with empty text and the finished mark unset,
  // so the session learns its capture number before any speech arrives. Later revisions count up
  // from there.
  EXPECT_EQ(next_event(2), (std::optional<ServerEvent>(server_event::VoiceRevision{1, 0, "", false})));
  EXPECT_EQ(indicator().owner, 2u);
  EXPECT_EQ(indicator().capture, 1u);
  EXPECT_EQ(indicator().state, RecordingState::Shown);
  EXPECT_EQ(voice_state(), voice_item(2, 1, HudVoiceState::Recording));
  EXPECT_EQ(voice_answer(*session), (response::VoiceSession{1, true}));
  EXPECT_TRUE(voice_is_recording(*context_->voice));

  // Another session's click finds it running and does nothing.
  auto other = owner_session(3);
  // The voice slot is shared through the context, so session 3 meets the recording of session 2.
  // Its click is dropped silently: no second launch, no flag and no notice.
  start_voice_from_click(*other);
  EXPECT_EQ(launcher->captures.size(), 1u);
  EXPECT_FALSE(other->voice_flags[kVoiceByShortcut]);
  // The answer is about the asking session. Session 3 gets no capture and "not recording" even
  // though capture 1 is running for session 2.
  EXPECT_EQ(voice_answer(*other), (response::VoiceSession{std::nullopt, false}));
  EXPECT_FALSE(notice_text());
}

TEST_F(ToolSessionTest, RefusedAndFailedVoiceStartsShowWhyAndLeaveNoVoiceSession) {
  // One obstacle to a start. The launches count tells where the start gave up: 0 means it was
  // refused before the launcher was called, 1 means the launcher ran and the start was then
  // undone.
  struct Case {
    std::string name;
    std::function<void(InputSession&, testdata::ScriptedVoiceLauncher&)> arrange;
    std::string notice;
    std::size_t launches;
  };
  const std::vector<Case> cases = {
      {"offline", [this](InputSession& s, auto&) { change_settings(s, [](Settings& x) { x.offline_mode = true; }); },
       "单机模式已开启，联网功能不可用", 0},
      {"ai off", [this](InputSession& s, auto&) { change_settings(s, [](Settings& x) { x.ai_enabled = false; }); },
       "AI 功能已关闭", 0},
      {"not the event owner", [this](InputSession&, auto&) { context_->hub->activate_event_session(99); },
       "没有可输入的编辑窗口", 0},
      {"capture thread", [](InputSession&, auto& l) { l.failure = "采集线程创建失败：资源不足"; },
       "采集线程创建失败：资源不足", 1},
      {"ended at once", [](InputSession&, auto& l) { l.ends_at_once = true; }, "语音连接已结束", 1},
  };
  // Incremented before use, so the five cases run as connections 11 to 15. None of them is 99, the
  // number to which the event ownership is handed in the third case.
  std::uint64_t connection = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto launcher = use_scripted_launcher();
    auto session = owner_session(++connection);
    // Runs after owner_session, so the obstacle is laid over a session that could otherwise start.
    // In the ownership case the order matters, since the event session is moved away from the one
    // just created.
    c.arrange(*session, *launcher);
    start_voice_from_click(*session);
    EXPECT_EQ(notice_text(), c.notice);
    EXPECT_EQ(launcher->captures.size(), c.launches);
    // Holds for each row, including those where the launcher was called: a failed start must not
    // keep the slot, or the next click would find it taken.
    EXPECT_TRUE(slot_empty());
    EXPECT_FALSE(session->voice_flags[kVoiceByShortcut]);
    EXPECT_FALSE(voice_is_recording(*context_->voice));
    // Selected by the row's name, so renaming that row in the table without changing this string
    // would skip these two checks without any failure.
    if (c.name == "ended at once") {
      // A session that is over at once is told to cancel, not to finish, since no result is
      // awaited from it.
      EXPECT_EQ(launcher->channel->taken(), (std::vector<AsrInput>{AsrCancel{}}));
      EXPECT_EQ(indicator().state, RecordingState::Ended);
    }
    (*context_->ui->voice.lock())->record.reset();
  }
}

// A thread died holding the slot: no voice session is there for anyone, and a start says why.
TEST_F(ToolSessionTest, ABrokenVoiceSlotReadsAsNoVoiceSessionAndRefusesAStart) {
  auto launcher = use_scripted_launcher();
  auto session = owner_session();
  // The throw leaves the scope while the guard is still held. Unwinding then destroys the guard,
  // and that is what breaks the lock for each later use of the slot.
  try {
    auto held = context_->voice->session.lock();
    throw 1;
  } catch (int) {
  }
  start_voice_from_click(*session);
  EXPECT_EQ(notice_text(), "语音状态锁失效");
  EXPECT_TRUE(launcher->captures.empty());
  EXPECT_FALSE(voice_is_recording(*context_->voice));
  // Nothing is returned to check. The test needs this call to come back without throwing when the
  // slot cannot be locked.
  stop_voice_recording(*context_->voice);
  EXPECT_EQ(voice_answer(*session), (response::VoiceSession{std::nullopt, false}));
  // Still acknowledged although the commit is reported as failed, because with the slot unreadable
  // there is no voice session the report could belong to.
  EXPECT_EQ(handle_voice_commit_applied(*session, {1, false}), Response(response::Ack{}));
  EXPECT_EQ(notice_text(), "语音状态锁失效");  // no commit-failed notice without a voice session
}

TEST_F(ToolSessionTest, AStartWhileTheShortcutsVoiceRunsDoesNothing) {
  auto launcher = use_scripted_launcher();
  auto session = owner_session();
  session->voice_flags[kVoiceByShortcut] = true;
  // Offline mode would produce a refusal notice if the start got as far as checking the settings.
  // That no notice appears below shows the session's own flag is looked at first.
  change_settings(*session, [](Settings& x) { x.offline_mode = true; });
  start_voice_from_click(*session);
  EXPECT_TRUE(launcher->captures.empty());
  EXPECT_FALSE(notice_text());
}

TEST_F(ToolSessionTest, StoppingEndsTheCaptureButKeepsTheVoiceSessionForItsResult) {
  auto launcher = use_scripted_launcher();
  auto session = owner_session(5);
  start_voice_from_click(*session);
  ASSERT_TRUE(session->voice_flags[kVoiceByShortcut]);

  stop_session_voice(*session);
  EXPECT_FALSE(session->voice_flags[kVoiceByShortcut]);
  EXPECT_FALSE(voice_is_recording(*context_->voice));
  EXPECT_TRUE(launcher->last_flags->stop.load());
  // Finish, not cancel: the recognizer is to deliver the rest of what was said. Reading also
  // empties the channel, which is what lets the check after the second stop see that nothing new
  // was sent.
  EXPECT_EQ(launcher->channel->taken(), (std::vector<AsrInput>{AsrFinish{}}));
  EXPECT_EQ(indicator().state, RecordingState::Ended);
  // The speech is still being finished once the recording stopped.
  EXPECT_EQ(voice_state(), voice_item(5, 1, HudVoiceState::Finishing));
  // Capture 1 is still named although recording is false, because the pending result will be
  // committed under that number.
  EXPECT_EQ(voice_answer(*session), (response::VoiceSession{1, false}));

  // A second stop finds nothing recording and sends nothing.
  stop_voice_recording(*context_->voice);
  EXPECT_TRUE(launcher->channel->taken().empty());
}

TEST_F(ToolSessionTest, AStopOfASessionWithoutVoiceLeavesAnotherSessionsRecording) {
  auto launcher = use_scripted_launcher();
  auto recording = owner_session(5);
  start_voice_from_click(*recording);
  auto idle = owner_session(6);
  // Session 6 has not started any voice, so its stop must not touch the shared slot, which holds
  // the recording of session 5. Neither the recording state nor the recognizer's channel may
  // change.
  stop_session_voice(*idle);
  EXPECT_TRUE(voice_is_recording(*context_->voice));
  EXPECT_TRUE(launcher->channel->taken().empty());
}

TEST_F(ToolSessionTest, VoiceCommitAppliedTakesOnlyItsOwnCapture) {
  auto launcher = use_scripted_launcher();
  auto session = owner_session(7);
  start_voice_from_click(*session);
  // Set in addition to the shortcut flag raised by the start, so that the release below has both
  // flags to clear.
  session->voice_flags[kVoiceByClick] = true;

  // A report releases the slot when both the session and the capture match. Here the session is
  // right but the capture is 2 instead of 1; further down, session 8 names capture 1, which is not
  // its own. Both are acknowledged and leave the recording running.
  EXPECT_EQ(handle_voice_commit_applied(*session, {2, true}), Response(response::Ack{}));
  EXPECT_FALSE(slot_empty());
  auto other = owner_session(8);
  EXPECT_EQ(handle_voice_commit_applied(*other, {1, true}), Response(response::Ack{}));
  EXPECT_FALSE(slot_empty());
  EXPECT_TRUE(voice_is_recording(*context_->voice));

  // Session 7 with capture 1 matches, so the slot is released even though the text was not
  // applied. The false value adds the notice checked at the end; it does not keep the voice
  // session for another try.
  EXPECT_EQ(handle_voice_commit_applied(*session, {1, false}), Response(response::Ack{}));
  EXPECT_TRUE(slot_empty());
  // The flags are shared with the capture side, so releasing a voice session that is still
  // recording has to mark it done, ask it to stop and take back the recording mark.
  EXPECT_TRUE(launcher->last_flags->done.load());
  EXPECT_TRUE(launcher->last_flags->stop.load());
  EXPECT_FALSE(launcher->last_flags->recording.load());
  EXPECT_FALSE(session->voice_flags[kVoiceByShortcut]);
  EXPECT_FALSE(session->voice_flags[kVoiceByClick]);
  EXPECT_EQ(indicator().state, RecordingState::Ended);
  EXPECT_EQ(notice_text(), "语音结果上屏失败");
}

TEST_F(ToolSessionTest, AnAcceptedVoiceResultShowsNothingAndFreesTheSlotForTheNextStart) {
  auto launcher = use_scripted_launcher();
  auto session = owner_session();
  start_voice_from_click(*session);
  (void)handle_voice_commit_applied(*session, {1, true});
  EXPECT_FALSE(notice_text());
  start_voice_from_click(*session);
  // Capture numbers go on from 1 to 2 instead of being reused once the slot is free, so a late
  // report for capture 1 cannot match the new voice session.
  EXPECT_EQ(launcher->captures, (std::vector<std::uint64_t>{1, 2}));
  EXPECT_EQ(voice_answer(*session), (response::VoiceSession{2, true}));
}

TEST_F(ToolSessionTest, CancellingReleasesTheVoiceSessionAndOnlyEscapeWithOneSaysSo) {
  auto launcher = use_scripted_launcher();
  auto session = owner_session();
  cancel_session_voice(*session, true);  // nothing runs: no notice
  EXPECT_FALSE(notice_text());

  start_voice_from_click(*session);
  session->voice_flags[kVoiceByClick] = true;
  // The start raised the shortcut flag. Moving the mark to the click flag checks that cancelling
  // works for a voice session held by that flag alone.
  session->voice_flags[kVoiceByShortcut] = false;
  cancel_session_voice(*session, false);
  EXPECT_FALSE(notice_text());
  EXPECT_TRUE(slot_empty());
  EXPECT_TRUE(launcher->last_flags->cancel.load());
  // Cancelling sends the recognizer a cancel without a finish before it, so no result is waited
  // for and the slot is already empty.
  EXPECT_EQ(launcher->channel->taken(), (std::vector<AsrInput>{AsrCancel{}}));

  start_voice_from_click(*session);
  session->voice_flags[kVoiceByClick] = true;
  // Same release as before, but the second argument is true and a voice session exists. Both are
  // needed for the notice: true without a voice session showed nothing at the top, and false with
  // one showed nothing either.
  cancel_session_voice(*session, true);
  EXPECT_EQ(notice_text(), "语音输入已取消");
  EXPECT_FALSE(session->voice_flags[kVoiceByShortcut]);
  EXPECT_FALSE(session->voice_flags[kVoiceByClick]);
  EXPECT_TRUE(slot_empty());
}

TEST(VoiceRequest, TheVoiceLanguageIsTheTrimmedSettingElseTheSessionsAndGivesTheRecognizersCode) {
  // One choice of the voice language. The dialect matters only to rows whose trimmed setting is
  // "bo", and the session's language only to rows whose setting is blank.
  struct Case {
    std::string setting;
    TibetanDialect dialect;
    Language language;
    std::string voice_language;
    std::string asr_code;
  };
  // A blank setting falls back to the session's language, so two spaces with Latin give "en". The
  // explicit setting "latin" is kept as the language and turned into "en" only for the recognizer.
  // " bo " is trimmed first and then takes its suffix from the dialect: Kb gives "zw-kb". A code
  // without a mapping, such as "fr", passes through unchanged.
  const std::vector<Case> cases = {
      {"  ", TibetanDialect::Wz, Language::Latin, "en", "en"},
      {"", TibetanDialect::Wz, Language::Zh, "zh", "zh"},
      {"", TibetanDialect::Wz, Language::MnCyrl, "mn_cyrl", "mn"},
      {" bo ", TibetanDialect::Kb, Language::Zh, "bo", "zw-kb"},
      {"bo", TibetanDialect::Ad, Language::Zh, "bo", "zw-ad"},
      {"bo", TibetanDialect::Wz, Language::Zh, "bo", "zw-wz"},
      {"kk_arab", TibetanDialect::Wz, Language::Zh, "kk_arab", "kk-cn"},
      {"ug", TibetanDialect::Wz, Language::Zh, "ug", "ww"},
      {"latin", TibetanDialect::Wz, Language::Zh, "latin", "en"},
      {"", TibetanDialect::Wz, Language::Mvf, "mvf", "mw"},
      {"fr", TibetanDialect::Wz, Language::Zh, "fr", "fr"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    Settings settings;
    settings.voice_language = c.setting;
    settings.tibetan_dialect = c.dialect;
    settings.voice_mic_id = "mic-7";
    // The fallback notice is worded in the UI language, so this is fixed to English for the
    // comparison below.
    settings.ui_language = UiLanguage::En;
    const VoiceRequest request = build_voice_request(settings, std::string("token"), c.language);
    EXPECT_EQ(request.language, c.voice_language);
    EXPECT_EQ(request.asr_code, c.asr_code);
    EXPECT_EQ(request.microphone, "mic-7");
    EXPECT_EQ(request.token, "token");
    EXPECT_EQ(request.fallback_notice, "Switched to the system default microphone");
  }
}

TEST(VoiceRequest, TheLanguageTagLeavesOutOnlyTheTibetanDialect) {
  // "bo" gives plain "zw" here, where build_voice_request gives "zw-kb", "zw-ad" or "zw-wz". The
  // other four rows equal the recognizer codes in the table above.
  const std::pair<const char*, const char*> cases[] = {
      {"bo", "zw"}, {"mvf", "mw"}, {"kk_arab", "kk-cn"}, {"latin", "en"}, {"zh", "zh"}};
  for (const auto& [language, tag] : cases) EXPECT_EQ(asr_language_tag(language), tag) << language;
}

// The service's launcher with its threads scripted: the owner slot's channel is the recognizer's.
class RealLauncherTest : public ToolSessionTest {
 protected:
  // The base SetUp has to run first, because the environment below is filled from context_. Only
  // the two thread starters are replaced, so what the launcher does between them is exercised as
  // it is.
  void SetUp() override {
    ToolSessionTest::SetUp();
    VoiceLaunchEnv env;
    env.ui = context_->ui;
    env.hub = context_->hub;
    // Keeps the sink, so a test can speak as the recognizer, and hands back the sender of stream_,
    // so what the service sends to the recognizer can be read there.
    env.start_stream = [this](std::string, std::optional<std::string>, std::string, std::shared_ptr<AsrSink> sink) {
      sink_ = std::move(sink);
      return Result<VoiceSessionThread>(VoiceSessionThread{stream_.sender(), std::make_shared<AsrThreadEnd>()});
    };
    // Reports success without recording anything and keeps the stop flag, through which the tests
    // see that the capture was told to end.
    env.start_capture = [this](SessionCapture capture) {
      stop_ = capture.stop;
      return Result<void>();
    };
    context_->voice->launcher = session_voice_launcher(std::move(env));
  }
  testdata::ReadChannel stream_;
  // This and stop_ are filled in when a start reaches the scripted functions, and a later start
  // replaces them. A test may dereference them only after a successful start.
  std::shared_ptr<AsrSink> sink_;
  SharedFlag stop_;
};

TEST_F(RealLauncherTest, StoppingTellsTheRecognizerToFinishAndCancellingToDropIt) {
  auto session = owner_session(5);
  start_voice_from_click(*session);
  // Stops the test before stop_ and sink_ are dereferenced when the start failed, and prints the
  // notice as the reason.
  ASSERT_TRUE(session->voice_flags[kVoiceByShortcut]) << notice_text().value_or("");
  stop_session_voice(*session);
  EXPECT_EQ(stream_.taken(), (std::vector<AsrInput>{AsrFinish{}}));
  EXPECT_TRUE(stop_->load());
  EXPECT_EQ(voice_state(), voice_item(5, 1, HudVoiceState::Finishing));

  // The recognizer's last words still reach the session after the stop.
  (void)next_event(5);
  sink_->on_final("hello");
  // The start took revision 0, so the first words are revision 1. Finishing sends the same text
  // again as revision 2 with the last field true.
  EXPECT_EQ(next_event(5), (std::optional<ServerEvent>(server_event::VoiceRevision{1, 1, "hello", false})));
  sink_->on_finished();
  EXPECT_EQ(next_event(5), (std::optional<ServerEvent>(server_event::VoiceRevision{1, 2, "hello", true})));
  (void)handle_voice_commit_applied(*session, {1, true});

  start_voice_from_click(*session);
  session->voice_flags[kVoiceByClick] = true;
  (void)next_event(5);
  cancel_session_voice(*session, false);
  EXPECT_EQ(stream_.taken(), (std::vector<AsrInput>{AsrCancel{}}));
  // This is the flag of the second start, which replaced the one checked after the first stop.
  EXPECT_TRUE(stop_->load());
  // Unlike a stop, which leaves the record at Finishing, cancelling removes it, since no result
  // will follow.
  EXPECT_EQ(voice_state(), std::nullopt);
  EXPECT_EQ(indicator().state, RecordingState::Ended);
  // Cancelled means unheard: nothing the recognizer still reports reaches the session.
  sink_->on_final("ignored");
  sink_->on_finished();
  EXPECT_EQ(next_event(5), std::nullopt);
}

TEST_F(ToolSessionTest, TheVoiceStateChangesOnlyWhenItDiffersAndAsksForOneRepaint) {
  set_voice_state(*context_->ui, 1, 4, true);
  // Cleared so that a repaint still pending from the first change cannot be the reason why the
  // repeated call posts nothing.
  context_->ui->redraw_pending = false;
  const std::size_t posted = poster_->count(kUiRepaintMessage);
  const std::uint64_t generation = (*context_->ui->voice.lock())->generation;
  set_voice_state(*context_->ui, 1, 4, true);
  EXPECT_EQ(poster_->count(kUiRepaintMessage), posted);
  EXPECT_EQ((*context_->ui->voice.lock())->generation, generation);
  // The same session and capture with recording off is a real difference: the record goes from
  // Recording to Finishing, with one more message and one more generation.
  set_voice_state(*context_->ui, 1, 4, false);
  EXPECT_EQ(poster_->count(kUiRepaintMessage), posted + 1);
  EXPECT_EQ((*context_->ui->voice.lock())->generation, generation + 1);
  EXPECT_EQ(voice_state(), voice_item(1, 4, HudVoiceState::Finishing));
}

TEST_F(ToolSessionTest, TheLevelHistoryGoesOnOnlyWithinOneCapture) {
  const std::array<std::uint8_t, kHudLevelCount> levels{1, 2, 3, 4, 5, 6, 7};
  // Puts a known record in the slot. The sample count and peak are nonzero so that a reset can be
  // seen. The guard ends with the lambda, before set_voice_state needs the same lock.
  auto seed = [&](HudVoiceState state, std::uint64_t capture) {
    auto slot = context_->ui->voice.lock();
    HudVoiceRecord record = voice_item(1, capture, state);
    record.levels = levels;
    (*slot)->record = record;
    (*slot)->level_samples = 900;
    (*slot)->level_peak = 0.5F;
  };
  // The levels are kept when the capture stays 4 and the earlier state was Recording or Finishing,
  // whichever way the recording turns. After a Notice, or when the capture changes from 3 to 4,
  // they start again at zero.
  const struct {
    HudVoiceState before;
    std::uint64_t capture_before;
    bool recording;
    bool kept;
  } cases[] = {
      {HudVoiceState::Recording, 4, false, true},
      {HudVoiceState::Finishing, 4, true, true},
      {HudVoiceState::Notice, 4, true, false},
      {HudVoiceState::Recording, 3, true, false},
  };
  for (const auto& c : cases) {
    seed(c.before, c.capture_before);
    set_voice_state(*context_->ui, 1, 4, c.recording);
    auto slot = context_->ui->voice.lock();
    ASSERT_TRUE((*slot)->record);
    const std::array<std::uint8_t, kHudLevelCount> expected = c.kept ? levels : std::array<std::uint8_t, kHudLevelCount>{};
    EXPECT_EQ((*slot)->record->levels, expected)
        << static_cast<int>(c.before) << " " << c.capture_before;
    EXPECT_EQ((*slot)->record->text, "");
    // The partly gathered level starts over in each case, even where the finished levels are kept.
    EXPECT_EQ((*slot)->level_samples, 0u);
    EXPECT_EQ((*slot)->level_peak, 0.0F);
  }
  // With the voice lock broken nothing changes.
  testdata::break_lock(context_->ui->voice);
  set_voice_state(*context_->ui, 1, 9, true);
  EXPECT_FALSE(context_->ui->voice.lock().has_value());
}

}  // namespace
}  // namespace tavn
