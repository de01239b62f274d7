// SPDX-License-Identifier: Apache-2.0
// The translation window's microphone thread: started as "tavn-audio" on the devices it is given,
// sending every chunk to the recognition; a thread the system refuses is the error, and what the
// thread would have captured with is let go.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "captured_log/captured_log.h"
#include "scripted_audio_devices.h"
#include "threads/named_thread.h"
#include "voice/voice_launcher.h"

namespace tavn {
namespace {

using testdata::ScriptedAudioDevices;
using testdata::ScriptedEndpoint;
using testdata::ScriptedPacket;

ScriptedPacket silent_chunk() {
  ScriptedPacket packet;
  packet.bytes.assign(kAudioChunkBytes, 0);
  packet.frames = static_cast<std::uint32_t>(kAudioChunkBytes / 2);
  return packet;
}

class TranslationCaptureStartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    chosen_->mix = MixFormat{16'000, 1, 16, kWaveFormatPcm, {}};
    chosen_->packets = {silent_chunk(), silent_chunk()};
  }

  // The chosen microphone and the default one, the loop stopped once the packets are spent.
  CaptureDeps deps() {
    CaptureDeps deps;
    deps.devices = [this]() -> Result<std::unique_ptr<AudioDevices>> {
      thread_name_ = current_thread_name();
      auto devices = std::make_unique<ScriptedAudioDevices>();
      devices->by_id["usb-mic"] = chosen_;
      devices->default_endpoint = default_;
      return std::unique_ptr<AudioDevices>(std::move(devices));
    };
    deps.sleep = [this](std::chrono::milliseconds) {
      if (chosen_->packets.empty()) stop_->store(true);
    };
    deps.log = &log_;
    deps.report_failure = [this](std::string_view text) { reports_.emplace_back(text); };
    return deps;
  }

  std::shared_ptr<ScriptedEndpoint> chosen_ = std::make_shared<ScriptedEndpoint>();
  std::shared_ptr<ScriptedEndpoint> default_ = std::make_shared<ScriptedEndpoint>();
  SharedFlag stop_ = std::make_shared<std::atomic<bool>>(false);
  testdata::CapturedLog log_;
  std::string thread_name_;
  std::vector<std::string> reports_;
};

TEST_F(TranslationCaptureStartTest, TheThreadIsTavnAudioAndSendsEveryChunkUntilStopped) {
  AsrChannel channel = make_asr_channel();
  std::string started_name;
  std::size_t started_stack = 0;
  const CaptureThreadStart start = [&](std::string name, std::size_t stack, std::function<void()> body) {
    started_name = name;
    started_stack = stack;
    return start_named_thread_with_stack(std::move(name), stack, std::move(body));
  };
  ASSERT_TRUE(start_translation_capture(std::move(channel.sender), "usb-mic", stop_, deps(), start));
  EXPECT_EQ(started_name, "tavn-audio");
  EXPECT_EQ(started_stack, kWorkerStackBytes);

  // The thread holds the only sender: the channel ends when the thread does.
  std::vector<std::size_t> chunks;
  while (auto input = channel.receiver.receive()) chunks.push_back(std::get<AsrAudio>(*input).bytes.size());
  EXPECT_EQ(chunks, (std::vector<std::size_t>{kAudioChunkBytes, kAudioChunkBytes}));
  EXPECT_EQ(thread_name_, "tavn-audio");
  EXPECT_TRUE(chosen_->started);
  EXPECT_FALSE(default_->started);
  EXPECT_TRUE(reports_.empty());
}

TEST_F(TranslationCaptureStartTest, ARefusedThreadIsTheSystemsReasonAndNothingIsKept) {
  AsrChannel channel = make_asr_channel();
  const CaptureThreadStart refuse = [](std::string, std::size_t, std::function<void()>) -> Result<void> {
    return fail("Resource temporarily unavailable (os error 11)");
  };
  auto started = start_translation_capture(std::move(channel.sender), "usb-mic", stop_, deps(), refuse);
  ASSERT_FALSE(started);
  EXPECT_EQ(started.error(), "Resource temporarily unavailable (os error 11)");
  // The refused body took the channel's sender with it: the recognition hears the end at once.
  const AsrPoll poll = channel.receiver.poll();
  EXPECT_FALSE(poll.input.has_value());
  EXPECT_TRUE(poll.senders_gone);
  EXPECT_TRUE(thread_name_.empty());
}

// The system's own refusal passes through unchanged: a stack it cannot give.
TEST_F(TranslationCaptureStartTest, TheSystemsRefusalReachesTheCaller) {
  AsrChannel channel = make_asr_channel();
  const CaptureThreadStart tiny_stack = [](std::string name, std::size_t, std::function<void()> body) {
    return start_named_thread_with_stack(std::move(name), 1, std::move(body));
  };
  auto started = start_translation_capture(std::move(channel.sender), "", stop_, deps(), tiny_stack);
  ASSERT_FALSE(started);
  EXPECT_EQ(started.error(), "Invalid argument (os error 22)");
}

}  // namespace
}  // namespace tavn
