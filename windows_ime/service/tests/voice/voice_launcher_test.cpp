// SPDX-License-Identifier: Apache-2.0
// The service's voice launcher with its stream and capture starts scripted: what each thread is
// given, how they share the session's flags, and what a failed start leaves.
#include "voice/voice_launcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shared_state/hud_voice_record.h"

namespace tavn {
namespace {

// The launcher runs here without real threads: both start functions are replaced by lambdas that
// record what they were given and return at once. The test then plays the missing threads itself,
// calling the kept sink as the stream would and sending through the kept capture. Results are read
// back from three places: the channel, the session's flags and the events queued in the hub. In a
// launch the stream starts first, and the capture follows only if that worked.
constexpr std::uint64_t kSession = 4;
constexpr std::uint64_t kCapture = 2;

class VoiceLauncherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hub_->register_input_session(kSession, "tip-4", 100);
    hub_->activate_event_session(kSession);
  }

  // The lambdas hold this, so the launcher must not be used after the fixture is gone.
  std::shared_ptr<VoiceLauncher> launcher() {
    VoiceLaunchEnv env;
    env.ui = ui_;
    env.hub = hub_;
    env.start_stream = [this](std::string api_base, std::optional<std::string> token, std::string asr_code,
                              std::shared_ptr<AsrSink> sink) -> Result<VoiceSessionThread> {
      // Arguments and sink are kept before the failure check, so a refused start can still be
      // inspected.
      streams_.push_back({std::move(api_base), std::move(token), std::move(asr_code)});
      sink_ = std::move(sink);
      if (stream_failure_) return fail(*stream_failure_);
      // The sender is a copy and the fixture keeps its own, so the channel does not end when the
      // launcher lets go of its side.
      return VoiceSessionThread{channel_.sender, std::make_shared<AsrThreadEnd>()};
    };
    env.start_capture = [this](SessionCapture capture) -> Result<void> {
      // Kept even when the start is then refused.
      captures_.push_back(std::move(capture));
      if (capture_failure_) return fail(*capture_failure_);
      return {};
    };
    return session_voice_launcher(std::move(env));
  }
  static VoiceRequest request(std::string asr_code) {
    VoiceRequest request;
    // The copy into language must come before asr_code is moved from on the next line.
    request.language = asr_code;
    request.asr_code = std::move(asr_code);
    request.api_base = "https://api.example";
    request.token = "t";
    request.microphone = "mic-2";
    request.fallback_notice = "已切换到系统默认麦克风";
    return request;
  }
  // Takes what is waiting without blocking, since a blocking receive would hang on a channel whose
  // sender the fixture still holds. Inputs are consumed, so a second call gives only what came
  // later.
  std::vector<AsrInput> received() {
    std::vector<AsrInput> out;
    while (auto input = channel_.receiver.try_receive()) out.push_back(std::move(*input));
    return out;
  }
  std::optional<std::string> last_text() {
    std::optional<std::string> text;
    // A deadline of now keeps the wait from blocking. The loop drains the session's events and
    // keeps the last text; nullopt means there was no event. Any event other than a VoiceRevision
    // makes std::get throw and fails the test.
    while (auto event = hub_->wait_session_event(kSession, std::chrono::steady_clock::now())) {
      text = std::get<server_event::VoiceRevision>(*event).text;
    }
    return text;
  }

  struct Stream {
    std::string api_base;
    std::optional<std::string> token;
    std::string asr_code;
  };
  std::shared_ptr<UiHandle> ui_ = std::make_shared<UiHandle>();
  std::shared_ptr<EventHub> hub_ = std::make_shared<EventHub>();
  std::shared_ptr<VoiceFlags> flags_ = std::make_shared<VoiceFlags>();
  AsrChannel channel_ = make_asr_channel();
  std::vector<Stream> streams_;
  std::vector<SessionCapture> captures_;
  std::shared_ptr<AsrSink> sink_;
  std::optional<std::string> stream_failure_;
  std::optional<std::string> capture_failure_;
};

TEST_F(VoiceLauncherTest, TheStreamAndTheCaptureShareTheSessionsFlagsAndChannel) {
  flags_->recording.store(true);
  Result<AsrSender> sender = launcher()->spawn_voice_session_thread(request("en"), flags_, kCapture, kSession);
  ASSERT_TRUE(sender) << sender.error();
  ASSERT_EQ(streams_.size(), 1u);
  EXPECT_EQ(streams_[0].api_base, "https://api.example");
  EXPECT_EQ(streams_[0].token, "t");
  EXPECT_EQ(streams_[0].asr_code, "en");
  ASSERT_EQ(captures_.size(), 1u);
  SessionCapture& capture = captures_[0];
  EXPECT_EQ(capture.ui, ui_);
  EXPECT_EQ(capture.session, kSession);
  EXPECT_EQ(capture.capture, kCapture);
  EXPECT_EQ(capture.microphone, "mic-2");
  EXPECT_EQ(capture.fallback_notice, "已切换到系统默认麦克风");

  // The capture's flags are the session's own.
  flags_->stop.store(true);
  // The flag was changed after the launch, so seeing it here proves the capture shares the
  // session's flag and did not get a copy of its value.
  EXPECT_TRUE(capture.stop->load());
  flags_->recording.store(false);
  EXPECT_FALSE(capture.recording->load());
  // Raised again so that the final check shows on_finished lowering it.
  flags_->recording.store(true);

  // The capture and the session side both reach the stream's channel.
  EXPECT_TRUE(capture.sender.send(AsrAudio{{1, 2}}));
  send_voice_stop(*sender, AsrFinish{});
  EXPECT_EQ(received(), (std::vector<AsrInput>{AsrAudio{{1, 2}}, AsrFinish{}}));

  // The sink's end is the session's done and recording.
  sink_->on_final("good");
  sink_->on_final("morning");
  // Finals add up: "good" then "morning" makes the latest text "good morning", joined by a space
  // for "en".
  EXPECT_EQ(last_text(), "good morning");
  sink_->on_finished();
  EXPECT_TRUE(flags_->done.load());
  EXPECT_FALSE(flags_->recording.load());
}

TEST_F(VoiceLauncherTest, ChineseSegmentsJoinWithoutSpaces) {
  // The request sets both language and asr_code to "zh", so this does not show which of the two
  // decides the joining.
  ASSERT_TRUE(launcher()->spawn_voice_session_thread(request("zh"), flags_, kCapture, kSession));
  sink_->on_final("早上");
  sink_->on_final("好");
  EXPECT_EQ(last_text(), "早上好");
}

TEST_F(VoiceLauncherTest, AStreamThatCannotStartIsTheErrorAndNothingIsCaptured) {
  stream_failure_ = "语音会话线程创建失败：资源不足";
  Result<AsrSender> sender = launcher()->spawn_voice_session_thread(request("en"), flags_, kCapture, kSession);
  ASSERT_FALSE(sender);
  EXPECT_EQ(sender.error(), "语音会话线程创建失败：资源不足");
  // The capture start was never called, which pins the order: stream first, capture second.
  EXPECT_TRUE(captures_.empty());
  EXPECT_TRUE(received().empty());
}

// Without its capture the stream is cancelled, and whatever it still reports goes nowhere.
TEST_F(VoiceLauncherTest, ACaptureThatCannotStartCancelsTheStream) {
  // Raised beforehand so that finding it false below is the launcher's doing.
  flags_->recording.store(true);
  capture_failure_ = "资源不足";
  Result<AsrSender> sender = launcher()->spawn_voice_session_thread(request("en"), flags_, kCapture, kSession);
  ASSERT_FALSE(sender);
  // The capture's reason gets a prefix naming the step, while a stream failure reaches the caller
  // unchanged.
  EXPECT_EQ(sender.error(), "采集线程创建失败：资源不足");
  EXPECT_EQ(received(), (std::vector<AsrInput>{AsrCancel{}}));
  // Both flags are already settled when the launch returns, before the sink reports any end.
  EXPECT_TRUE(flags_->done.load());
  EXPECT_FALSE(flags_->recording.load());
  sink_->on_finished();
  EXPECT_EQ(last_text(), std::nullopt);
}

}  // namespace
}  // namespace tavn
