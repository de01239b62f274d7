// SPDX-License-Identifier: Apache-2.0
// The translation page's capture thread over scripted capture devices: what the microphone gives
// lands in the recording buffer in 1280-byte chunks, the last one padded; a configured microphone
// that is gone falls back to the default one with a WARN and the notice; the thread is "tavn-audio";
// and past 120 s nothing more is kept.
#include "control/recording_capture.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "captured_log/captured_log.h"
#include "scripted_audio_devices.h"

namespace tavn::settings_control {
namespace {

using testdata::ScriptedAudioDevices;
using testdata::ScriptedEndpoint;
using testdata::ScriptedPacket;

const MixFormat kPcm16kMono{16'000, 1, 16, kWaveFormatPcm, {}};
constexpr std::string_view kNotice = "Switched to the system default microphone";

// frames samples of 16 kHz mono s16, each byte the value.
ScriptedPacket packet_of(std::uint32_t frames, std::uint8_t value) {
  ScriptedPacket packet;
  packet.bytes.assign(std::size_t{frames} * 2, value);
  packet.frames = frames;
  return packet;
}

class RecordingCaptureTest : public ::testing::Test {
 protected:
  RecordingCaptureTest() {
    default_->mix = kPcm16kMono;
    devices_->default_endpoint = default_;
  }

  // Runs the thread's body at once; the capture stops once the packets are spent.
  Result<void> record(std::string microphone) {
    CaptureDeps deps;
    deps.devices = [this]() -> Result<std::unique_ptr<AudioDevices>> {
      return std::unique_ptr<AudioDevices>(std::make_unique<testdata::ForwardingDevices>(devices_));
    };
    deps.sleep = [this](std::chrono::milliseconds) {
      if (default_->packets.empty()) stop_->store(true);
    };
    deps.log = &log_;
    deps.report_failure = [this](std::string_view text) { failures_.emplace_back(text); };
    return start_recording_capture(RecordingStart{std::move(microphone), std::string(kNotice), stop_, buffer_},
                                   std::move(deps),
                                   [this](std::string name, std::size_t, std::function<void()> body) -> Result<void> {
                                     thread_names_.push_back(std::move(name));
                                     if (refuse_) return fail("资源暂时不可用");
                                     body();
                                     return {};
                                   });
  }

  std::shared_ptr<ScriptedAudioDevices> devices_ = std::make_shared<ScriptedAudioDevices>();
  std::shared_ptr<ScriptedEndpoint> default_ = std::make_shared<ScriptedEndpoint>();
  SharedFlag stop_ = std::make_shared<std::atomic<bool>>(false);
  SharedRecording buffer_ = std::make_shared<RecordingBuffer>();
  testdata::CapturedLog log_;
  std::vector<std::string> failures_;
  std::vector<std::string> thread_names_;
  bool refuse_ = false;
};

TEST_F(RecordingCaptureTest, TheMicrophonesSoundFillsTheBufferInChunksTheLastOnePadded) {
  default_->packets = {packet_of(1000, 1), packet_of(600, 2), packet_of(100, 3)};
  ASSERT_TRUE(record(""));
  EXPECT_EQ(thread_names_, std::vector<std::string>{"tavn-audio"});
  // 1700 samples of sound: two whole chunks and a last one of 340 samples, filled with silence.
  const std::vector<std::uint8_t> recorded = copy_recording(*buffer_);
  ASSERT_EQ(recorded.size(), 3 * kRecordingChunkBytes);
  EXPECT_TRUE(std::any_of(recorded.begin(), recorded.begin() + 3400, [](std::uint8_t b) { return b != 0; }));
  EXPECT_TRUE(std::all_of(recorded.begin() + 3400, recorded.end(), [](std::uint8_t b) { return b == 0; }));
  EXPECT_TRUE(failures_.empty());
  EXPECT_TRUE(log_.lines(LogLevel::Warn).empty());
}

TEST_F(RecordingCaptureTest, ARemovedMicrophoneRecordsFromTheDefaultWithAWarning) {
  default_->packets = {packet_of(640, 9)};
  ASSERT_TRUE(record("alsa_input.unplugged"));
  EXPECT_EQ(devices_->asked_ids, std::vector<std::string>{"alsa_input.unplugged"});
  EXPECT_TRUE(devices_->asked_default);
  const std::vector<std::uint8_t> recorded = copy_recording(*buffer_);
  ASSERT_EQ(recorded.size(), kRecordingChunkBytes);
  EXPECT_TRUE(std::any_of(recorded.begin(), recorded.end(), [](std::uint8_t b) { return b != 0; }));
  const std::vector<std::string> warnings = log_.lines(LogLevel::Warn);
  ASSERT_EQ(warnings.size(), 2U);
  EXPECT_TRUE(warnings[0].starts_with("指定麦克风不可用（")) << warnings[0];
  EXPECT_TRUE(warnings[0].ends_with("），回落系统默认")) << warnings[0];
  EXPECT_EQ(warnings[1], kNotice);
}

TEST_F(RecordingCaptureTest, PastTheLimitTheSoundIsDroppedAndTheBufferMarkedFull) {
  // 120 s and one chunk more.
  default_->packets = {packet_of((kRecordingLimitBytes + kRecordingChunkBytes) / 2, 4)};
  ASSERT_TRUE(record(""));
  EXPECT_EQ(copy_recording(*buffer_).size(), kRecordingLimitBytes);
  EXPECT_TRUE(buffer_->full.load());
}

TEST_F(RecordingCaptureTest, AThreadThatCannotStartIsTheSystemsReason) {
  default_->packets = {packet_of(640, 9)};
  refuse_ = true;
  EXPECT_EQ(record(""), Result<void>(fail("资源暂时不可用")));
  EXPECT_TRUE(copy_recording(*buffer_).empty());
}

}  // namespace
}  // namespace tavn::settings_control
