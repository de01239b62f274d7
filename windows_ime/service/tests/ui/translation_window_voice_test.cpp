// SPDX-License-Identifier: Apache-2.0
// The translation window's microphone: the recognition language by source, the real voice sink's
// messages coming back into the input, finishing, cancelling by a mode switch, and the failures.
// The recognizer stream is replaced by a channel the test reads, the capture by a fake device.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "voice/asr_input.h"
#include "voice/asr_stream.h"
#include "voice/voice_thread.h"
#include "translation_window_input_fixture.h"

namespace tavn {
namespace {

using testdata::TranslationInputTest;

// Drives the translation window's voice input from the press on the microphone to the end of the
// session, with no recognizer or audio device behind it. The two voice hooks of the environment
// are replaced: the stream hook keeps the sink and the receiving end of the channel, the capture
// hook keeps the stop flag. A test then plays the recognizer by calling the sink and pumping, and
// reads the outcome from the window's state, its controls, the channel and the flag. The hooks
// look at the failure members when they are called, so a test sets those before start_recording.
class TranslationVoice : public TranslationInputTest {
 protected:
  TranslationWindowEnv test_env() override {
    TranslationWindowEnv env = TranslationInputTest::test_env();
    env.start_voice_stream = [this](std::string, std::optional<std::string>, std::string asr_code,
                                    std::shared_ptr<AsrSink> sink) -> Result<VoiceSessionThread> {
      // Noted before the failure check, so a refused stream still counts as one that was asked
      // for.
      asr_codes_.push_back(asr_code);
      if (stream_error_) return std::unexpected(*stream_error_);
      sink_ = std::move(sink);
      AsrChannel channel = make_asr_channel();
      // Replaces the receiver of an earlier session, so commands() reads the latest channel.
      receiver_.emplace(std::move(channel.receiver));
      return VoiceSessionThread{channel.sender, std::make_shared<AsrThreadEnd>()};
    };
    env.start_voice_capture = [this](AsrSender, std::string, std::shared_ptr<std::atomic<bool>> stop) -> Result<void> {
      stop_ = std::move(stop);
      // The stream is already open when capture is asked for, so a failure here leaves the window
      // a recognizer session to cancel.
      if (capture_fails_) return std::unexpected(std::string("设备不可用"));
      return {};
    };
    return env;
  }

  void start_recording(std::uint64_t source_choice = 4) {
    open_window();
    state_->source_choice = source_choice;
    press(kIdMic);
  }
  // What the window sent down the recognizer's channel, in order: 'F' finish, 'C' cancel.
  std::string commands() {
    std::string out;
    if (!receiver_) return out;
    // Reading empties the channel: a second call returns what was sent since the first, and "" if
    // nothing was. Other kinds of input are taken out too but leave no letter.
    while (std::optional<AsrInput> input = receiver_->try_receive()) {
      if (std::holds_alternative<AsrFinish>(*input)) out += 'F';
      if (std::holds_alternative<AsrCancel>(*input)) out += 'C';
    }
    return out;
  }

  std::vector<std::string> asr_codes_;
  std::optional<std::string> stream_error_;
  bool capture_fails_ = false;
  std::shared_ptr<AsrSink> sink_;
  std::optional<AsrReceiver> receiver_;
  std::shared_ptr<std::atomic<bool>> stop_;
};

TEST_F(TranslationVoice, TheSourceChoosesTheRecognitionLanguage) {
  const struct {
    const char* name;
    std::uint64_t source;
    std::string asr_code;
  } cases[] = {
      {"en is heard as latin", 4, "en"},
      {"mvf", 2, "mw"},
      {"mn_cyrl", 3, "mn"},
      {"zh", 1, "zh"},
      {"ru is heard as zh", 5, "zh"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    start_recording(c.source);
    // back() on an empty vector is undefined, so a press that opened no stream has to stop the
    // test here.
    ASSERT_FALSE(asr_codes_.empty());
    EXPECT_EQ(asr_codes_.back(), c.asr_code);
    ASSERT_TRUE(state_->voice);
    EXPECT_EQ(state_->status, text("msg.tr.recording"));
    EXPECT_EQ(child_text(TranslationControl::mic), text("toolbar.voice_stop"));
    close_translation_session(*state_, std::nullopt, false);
    EXPECT_FALSE(state_->voice);
  }
}

TEST_F(TranslationVoice, PartialTextsReplaceTheInputAndRestartTheDebounce) {
  start_recording();
  sink_->on_partial("hello");
  pump();
  EXPECT_EQ(input_text(), "hello");
  // The second text arrives 400 into the first one's delay. At 400 + 599 = 999 after the first
  // text nothing has started, and the preview starts at 600 after the second; a delay that was not
  // restarted would have fired at 600 after the first.
  advance(400);
  sink_->on_partial("hello world");
  pump();
  EXPECT_EQ(input_text(), "hello world");
  EXPECT_TRUE(is_window_enabled(child(TranslationControl::copy)));
  advance(599);
  EXPECT_TRUE(started_threads().empty());
  advance(1);
  EXPECT_EQ(started_threads(), std::vector<std::string>{"tavn-translation-preview"});
}

TEST_F(TranslationVoice, ASecondPressFinishesAndTheEndClosesTheSessionOnce) {
  const struct {
    const char* name;
    std::uint64_t source;
    std::string joined;
  } cases[] = {{"latin joins with a space", 4, "hello world"}, {"zh joins without", 1, "helloworld"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    start_recording(c.source);
    press(kIdMic);
    EXPECT_EQ(commands(), "F");
    EXPECT_TRUE(stop_->load());
    EXPECT_EQ(state_->status, text("msg.tr.recognizing"));
    EXPECT_EQ(child_text(TranslationControl::mic), text("item.tr.mic"));
    press(kIdMic);  // finishing already: nothing more
    EXPECT_EQ(commands(), "");
    // Three presses in all, but one stream: neither the second nor the third opened another. The
    // list is cleared at the end of the turn so that the count starts again for the next case.
    ASSERT_EQ(asr_codes_.size(), 1U);

    // The finals carry no space of their own; the source decides the joint, so 4 gives "hello
    // world" and 1 gives "helloworld".
    sink_->on_final("hello");
    sink_->on_final("world");
    sink_->on_finished();
    pump();
    EXPECT_FALSE(state_->voice);
    EXPECT_EQ(input_text(), c.joined);
    close_translation_session(*state_, std::nullopt, false);
    asr_codes_.clear();
  }
}

TEST_F(TranslationVoice, AModeSwitchCancelsAndTheLateResultIsDropped) {
  const struct {
    const char* name;
    std::uintptr_t button;
  } cases[] = {{"AI mode", kIdTabAi}, {"image input", kIdFirstInputMode + 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    start_recording();
    press(c.button);
    EXPECT_FALSE(state_->voice);
    EXPECT_EQ(commands(), "C");
    EXPECT_TRUE(stop_->load());
    EXPECT_EQ(child_text(TranslationControl::mic), text("item.tr.mic"));
    close_translation_session(*state_, std::nullopt, false);
  }
  // A text the recognizer still had on its way after the switch goes nowhere.
  for (const auto& c : cases) {
    // The test's own reference keeps the sink alive after the session is gone, so the recognizer's
    // late calls can still be made.
    SCOPED_TRACE(c.name);
    start_recording();
    press(c.button);
    sink_->on_partial("late");
    sink_->on_final("late");
    sink_->on_finished();
    pump();
    EXPECT_EQ(input_text(), "");
    close_translation_session(*state_, std::nullopt, false);
  }
}

TEST_F(TranslationVoice, AnErrorThenTheEndShowsTheErrorOnly) {
  start_recording();
  sink_->on_error("识别服务出错");
  // The end still arrives after an error; it closes the session but must not replace the error
  // text or clear its flag.
  sink_->on_finished();
  pump();
  EXPECT_FALSE(state_->voice);
  EXPECT_EQ(state_->status, "识别服务出错");
  EXPECT_TRUE(state_->status_is_error);
  EXPECT_EQ(input_text(), "");
}

TEST_F(TranslationVoice, FailuresToStartAreShownAndLeaveNoSession) {
  // How far the start got shows in the last two columns. Offline mode refuses before a stream is
  // asked for, the recognizer fails with one request and no channel, and the microphone fails with
  // the channel open, so a cancel goes down it.
  const struct {
    const char* name;
    bool offline;
    std::optional<std::string> stream_error;
    bool capture_fails;
    std::string status;
    std::size_t streams;
    std::string commands;
  } cases[] = {
      {"offline mode", true, std::nullopt, false, text("msg.offline_mode_on"), 0, ""},
      {"the recognizer", false, std::string("语音会话线程创建失败：busy"), false, "语音会话线程创建失败：busy", 1, ""},
      {"the microphone", false, std::nullopt, true, text("msg.tr.mic_failed"), 1, "C"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    asr_codes_.clear();
    // With no receiver commands() returns "", which is what the cases that never get a channel
    // expect.
    receiver_.reset();
    stream_error_ = c.stream_error;
    capture_fails_ = c.capture_fails;
    set_offline_mode_switch(c.offline);
    start_recording();
    // Put back as soon as the press has been answered, so the switch does not reach the next case.
    set_offline_mode_switch(false);
    EXPECT_FALSE(state_->voice);
    EXPECT_EQ(state_->status, c.status);
    EXPECT_TRUE(state_->status_is_error);
    EXPECT_EQ(asr_codes_.size(), c.streams);
    EXPECT_EQ(commands(), c.commands);
    close_translation_session(*state_, std::nullopt, false);
  }
}

}  // namespace
}  // namespace tavn
