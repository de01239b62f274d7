// SPDX-License-Identifier: Apache-2.0
#include "voice/audio_capture_thread.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "broken_lock/broken_lock.h"
#include "captured_log/captured_log.h"
#include "scripted_audio_devices.h"
#include "shared_state/hud_voice_record.h"

namespace tavn {
namespace {

using namespace std::chrono_literals;
using testdata::ForwardingDevices;
using testdata::ScriptedAudioDevices;
using testdata::ScriptedEndpoint;
using testdata::ScriptedPacket;

// The two numbers differ, so a session compared with a capture would not match by chance.
constexpr std::uint64_t kSession = 7;
constexpr std::uint64_t kCapture = 3;
const MixFormat kPcm16kMono{16'000, 1, 16, kWaveFormatPcm, {}};

// 16 kHz mono s16 samples as a packet of the converted stream.
ScriptedPacket pcm_packet(const std::vector<std::int16_t>& samples) {
  ScriptedPacket packet;
  // Mono samples of two bytes each: 640 samples make 1280 bytes and 640 frames. The copy keeps the
  // byte order of the machine.
  packet.bytes.resize(samples.size() * 2);
  std::memcpy(packet.bytes.data(), samples.data(), packet.bytes.size());
  packet.frames = static_cast<std::uint32_t>(samples.size());
  return packet;
}

// Rising values show a lost, repeated or swapped sample, which equal ones would hide. The sum must
// stay within 16 bits, or it wraps on the cast.
ScriptedPacket counting_packet(std::size_t frames, std::int16_t first) {
  std::vector<std::int16_t> samples(frames);
  for (std::size_t i = 0; i < frames; ++i) samples[i] = static_cast<std::int16_t>(first + i);
  return pcm_packet(samples);
}

class CountingPoster final : public UiPoster {
 public:
  // Counts repaint requests alone and reports each post as accepted.
  bool post(std::uint32_t message, std::uintptr_t, std::intptr_t) override {
    if (message == kUiRepaintMessage) ++repaints;
    return true;
  }
  int repaints = 0;
};

class CaptureTest : public ::testing::Test {
 public:
  void SetUp() override {
    // Both the devices and the fixture hold this endpoint, so a test that replaces it has to
    // change the two together.
    devices_->default_endpoint = default_;
    ui_->host_window.store(poster_);
  }

  // The devices, a sleeper that ends the loop once the script is spent, the log and the reports.
  CaptureDeps deps() {
    CaptureDeps deps;
    // The capture owns only the forwarding wrapper. The scripted devices behind it belong to the
    // fixture too, so they can be inspected after the capture has destroyed its own object.
    deps.devices = [this]() -> Result<std::unique_ptr<AudioDevices>> {
      if (devices_fail_) return fail(*devices_fail_);
      return std::unique_ptr<AudioDevices>(std::make_unique<ForwardingDevices>(devices_));
    };
    // No real waiting: the wait is noted, and the stop flag is set once no packet is left. The
    // capture runs on the test's own thread, so this callback is what ends its loop in the
    // ordinary case. A script with packets left must end in another way, such as a closed channel.
    deps.sleep = [this](std::chrono::milliseconds wait) {
      sleeps_.push_back(wait);
      if (all_spent()) stop_->store(true);
    };
    deps.log = &log_;
    deps.report_failure = [this](std::string_view text) { reports_.emplace_back(text); };
    return deps;
  }
  // Looks at the default endpoint and at each named one, so the loop also ends when only a chosen
  // microphone had packets.
  bool all_spent() const {
    if (!default_->packets.empty()) return false;
    for (const auto& [id, endpoint] : devices_->by_id) {
      if (!endpoint->packets.empty()) return false;
    }
    return true;
  }

  // Everything that reached the channel.
  std::vector<AsrInput> received() {
    // Takes what is there without blocking and empties the channel, so a second call returns only
    // what came in between.
    std::vector<AsrInput> out;
    while (auto input = channel_.receiver.try_receive()) out.push_back(std::move(*input));
    return out;
  }
  std::vector<std::vector<std::uint8_t>> chunks() {
    std::vector<std::vector<std::uint8_t>> out;
    // std::get throws if the input is a finish or a cancel, so this also proves that the capture
    // sent nothing but audio.
    for (AsrInput& input : received()) out.push_back(std::get<AsrAudio>(input).bytes);
    return out;
  }

  // Puts a recording entry with the same session and capture into the shared state first, because
  // the level meter writes only to an entry that matches both.
  SessionCapture session_capture(std::string microphone = "") {
    HudVoiceRecord recording;
    recording.state = HudVoiceState::Recording;
    recording.session = kSession;
    recording.capture = kCapture;
    (void)replace_hud_record(*ui_, recording);
    return SessionCapture{channel_.sender, recording_, ui_, kSession, kCapture, std::move(microphone),
                          std::string("已切换到系统默认麦克风"), stop_};
  }

  std::shared_ptr<ScriptedAudioDevices> devices_ = std::make_shared<ScriptedAudioDevices>();
  std::shared_ptr<ScriptedEndpoint> default_ = std::make_shared<ScriptedEndpoint>();
  std::optional<std::string> devices_fail_;
  std::vector<std::chrono::milliseconds> sleeps_;
  testdata::CapturedLog log_;
  std::vector<std::string> reports_;
  // Shared with the capture and cleared at the start. The loop sets it through the sleeper, so a
  // test that runs a second capture has to clear it again.
  SharedFlag stop_ = std::make_shared<std::atomic<bool>>(false);
  SharedFlag recording_ = std::make_shared<std::atomic<bool>>(true);
  AsrChannel channel_ = make_asr_channel();
  std::shared_ptr<UiHandle> ui_ = std::make_shared<UiHandle>();
  std::shared_ptr<CountingPoster> poster_ = std::make_shared<CountingPoster>();
};

// What the converter makes of one s16 sample: scaled by 32767 / 32768 and truncated.
std::int16_t converted(int sample) { return static_cast<std::int16_t>(sample / 32768.0 * 32767.0); }

TEST_F(CaptureTest, OnlyWholeChunksGoOutAndTheRestIsPaddedOnceAtTheEnd) {
  // 640 + 640 + 150 samples: two chunks, then 300 bytes left.
  default_->packets = {counting_packet(640, 0), counting_packet(640, 1000), counting_packet(150, 3000)};
  capture_thread_main(channel_.sender, "", stop_, deps());
  const auto sent = chunks();
  ASSERT_EQ(sent.size(), 3u);
  for (const auto& chunk : sent) EXPECT_EQ(chunk.size(), kAudioChunkBytes);
  // The samples in order across the packets; the last chunk 150 samples and 980 zero bytes.
  std::vector<std::int16_t> all(3 * 640);
  for (std::size_t i = 0; i < sent.size(); ++i) std::memcpy(all.data() + i * 640, sent[i].data(), kAudioChunkBytes);
  // These indices lie on both sides of each packet border: 639 ends the first packet, 1279 the
  // second with 1000 + 639, and 1429 the third with 3000 + 149. Scaling takes a little off: 1000
  // becomes 999.97, cut to 999.
  EXPECT_EQ(all[639], converted(639));
  EXPECT_EQ(all[640], converted(1000));
  EXPECT_EQ(all[1279], converted(1639));
  EXPECT_EQ(all[1280], converted(3000));
  EXPECT_EQ(all[1429], converted(3149));
  EXPECT_TRUE(std::all_of(all.begin() + 1430, all.end(), [](std::int16_t s) { return s == 0; }));
  // Each buffer goes back with the number of frames it held, once and in order.
  EXPECT_EQ(default_->released, (std::vector<std::uint32_t>{640, 640, 150}));
  EXPECT_TRUE(default_->stopped);
  EXPECT_TRUE(reports_.empty());
}

// The stop flag is looked at before the first buffer is taken. The stream has been started by then
// and must still be stopped, and with no samples left over no padded chunk may go out.
TEST_F(CaptureTest, AStopBeforeTheFirstPacketSendsNothing) {
  default_->packets = {counting_packet(640, 0)};
  stop_->store(true);
  capture_thread_main(channel_.sender, "", stop_, deps());
  EXPECT_TRUE(received().empty());
  EXPECT_EQ(default_->buffers_taken, 0u);
  EXPECT_TRUE(default_->started);
  EXPECT_TRUE(default_->stopped);
}

TEST_F(CaptureTest, ASilentPacketIsZerosOfItsLength) {
  // The samples count up from 1, so a chunk of zeros proves that the flag decided and the bytes
  // were not read.
  ScriptedPacket silent = counting_packet(640, 1);
  silent.flags = kAudioBufferSilent;
  default_->packets = {silent};
  capture_thread_main(channel_.sender, "", stop_, deps());
  const auto sent = chunks();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], std::vector<std::uint8_t>(kAudioChunkBytes, 0));
}

// One packet fails when its size is asked, the other when its buffer is taken. Both still arrive
// as chunks, so a failed poll loses no audio and does not end the capture.
TEST_F(CaptureTest, FailedPollsWaitFiftyMillisecondsAndTryAgain) {
  ScriptedPacket first = counting_packet(640, 5);
  first.size_fails = true;
  ScriptedPacket second = counting_packet(640, 9);
  second.buffer_fails = true;
  default_->packets = {first, second};
  capture_thread_main(channel_.sender, "", stop_, deps());
  EXPECT_EQ(chunks().size(), 2u);
  // One wait for each failure, one once the script was spent.
  EXPECT_EQ(sleeps_, (std::vector<std::chrono::milliseconds>{50ms, 50ms, 50ms}));
}

TEST_F(CaptureTest, AClosedChannelEndsTheLoop) {
  // Ten packets, so the script is not spent after the first and the sleeper cannot be what ends
  // the loop. The refused send has to do it, with one buffer taken.
  for (int i = 0; i < 10; ++i) default_->packets.push_back(counting_packet(640, 0));
  AsrSender sender = channel_.sender;
  { AsrReceiver gone = std::move(channel_.receiver); }
  capture_thread_main(sender, "", stop_, deps());
  EXPECT_EQ(default_->buffers_taken, 1u);
  EXPECT_TRUE(default_->stopped);
}

TEST_F(CaptureTest, AnEmptyMicrophoneIdTakesTheDefaultDevice) {
  default_->packets = {counting_packet(640, 0)};
  capture_thread_main(channel_.sender, "", stop_, deps());
  // The empty id must not be looked up as a device; the default is asked for directly.
  EXPECT_TRUE(devices_->asked_ids.empty());
  EXPECT_TRUE(devices_->asked_default);
  EXPECT_EQ(chunks().size(), 1u);
}

TEST_F(CaptureTest, TheChosenMicrophoneIsUsedWhenItOpens) {
  auto chosen = std::make_shared<ScriptedEndpoint>();
  chosen->packets = {counting_packet(640, 0)};
  devices_->by_id["usb-mic"] = chosen;
  capture_thread_main(channel_.sender, "usb-mic", stop_, deps());
  EXPECT_FALSE(devices_->asked_default);
  EXPECT_EQ(chosen->buffers_taken, 1u);
  // With the chosen device opened there is no fallback, hence no warning about it and no question
  // for the default.
  EXPECT_EQ(log_.count(LogLevel::Warn, "指定麦克风"), 0u);
}

TEST_F(CaptureTest, AnUnknownMicrophoneFallsBackWithOneNoticeInASession) {
  default_->packets = {counting_packet(640, 0)};
  session_capture_main(session_capture("gone-mic"), deps());
  EXPECT_EQ(log_.lines(LogLevel::Warn), (std::vector<std::string>{"指定麦克风不可用（设备不存在：元素未找到。），回落系统默认"}));
  // The notice takes the place of the recording entry, with the text that the session capture
  // brought along and an empty level history.
  const std::optional<HudVoiceRecord> notice = current_hud_record(*ui_);
  ASSERT_TRUE(notice.has_value());
  EXPECT_EQ(notice->state, HudVoiceState::Notice);
  EXPECT_EQ(notice->text, "已切换到系统默认麦克风");
  EXPECT_EQ(notice->levels, (std::array<std::uint8_t, kHudLevelCount>{}));
  EXPECT_TRUE(devices_->asked_default);
  EXPECT_EQ(chunks().size(), 1u);
}

// This device is found but cannot be activated, which leads to the same fallback as an unknown id.
// The shared entry is cleared first, so a notice from this entry point would show up.
TEST_F(CaptureTest, TheTranslationWindowsCaptureFallsBackWithoutANotice) {
  default_->packets = {counting_packet(640, 0)};
  auto broken = std::make_shared<ScriptedEndpoint>();
  broken->failures.activate = "拒绝访问。";
  devices_->by_id["broken"] = broken;
  (void)replace_hud_record(*ui_, std::nullopt);
  capture_thread_main(channel_.sender, "broken", stop_, deps());
  EXPECT_EQ(log_.lines(LogLevel::Warn),
            (std::vector<std::string>{"指定麦克风不可用（打开录音设备失败：拒绝访问。），回落系统默认"}));
  EXPECT_EQ(current_hud_record(*ui_), std::nullopt);
  EXPECT_EQ(chunks().size(), 1u);
}

TEST_F(CaptureTest, WhatTheSystemConvertsAndWhatItRefuses) {
  default_->packets = {counting_packet(640, 0)};
  capture_thread_main(channel_.sender, "", stop_, deps());
  EXPECT_EQ(default_->initialized_converting, (std::vector<bool>{true}));
  EXPECT_EQ(log_.lines(LogLevel::Info), (std::vector<std::string>{"语音采集：16000 Hz / 1 声道 / 16 位（系统自动转换：true）"}));

  // Refused: the device's own 48 kHz stereo float, every third frame kept.
  CaptureTest::TearDown();
  auto refusing = std::make_shared<ScriptedEndpoint>();
  refusing->failures.convert = "不支持此格式。";
  // 1920 stereo frames of 0.5; one in three kept leaves 640 mono samples, exactly one chunk with
  // nothing to pad.
  std::vector<float> frames(3 * 640 * 2, 0.5F);
  ScriptedPacket packet;
  packet.bytes.resize(frames.size() * 4);
  std::memcpy(packet.bytes.data(), frames.data(), packet.bytes.size());
  packet.frames = 3 * 640;
  refusing->packets = {packet};
  // The fixture's pointer changes too, because the sleeper reads it to tell whether the script is
  // spent.
  devices_->default_endpoint = default_ = refusing;
  // A log of its own, so the format line of the first run does not mix with that of the second.
  testdata::CapturedLog log;
  CaptureDeps second = deps();
  second.log = &log;
  // The first run ended by setting this flag; left as it was, the second would stop before its
  // first packet.
  stop_->store(false);
  capture_thread_main(channel_.sender, "", stop_, second);
  // Conversion by the system is tried first, and only its refusal leads to the device's own
  // format.
  EXPECT_EQ(refusing->initialized_converting, (std::vector<bool>{true, false}));
  EXPECT_EQ(log.lines(LogLevel::Info),
            (std::vector<std::string>{"语音采集：48000 Hz / 2 声道 / 32 位 float（系统自动转换：false）"}));
  const auto sent = chunks();
  // The channel has not been emptied since the first run, so chunk 0 is from there and chunk 1
  // from the stereo device. 0.5 times 32767 is 16383.5, cut to 16383.
  ASSERT_EQ(sent.size(), 2u);
  std::int16_t sample = 0;
  std::memcpy(&sample, sent[1].data(), 2);
  EXPECT_EQ(sample, static_cast<std::int16_t>(0.5 * 32767));
}

// Each row spoils one step of opening the capture. The report must name that step with the
// system's reason, and the thread ends without sending, although a packet was waiting.
TEST_F(CaptureTest, AFailedStepEndsTheThreadWithItsReport) {
  const struct {
    std::string name;
    std::function<void(CaptureTest&)> spoil;
    std::string report;
  } cases[] = {
      {"NoDevices", [](CaptureTest& t) { t.devices_fail_ = "类未注册"; }, "语音采集失败：枚举音频设备失败：类未注册"},
      {"NoDefault", [](CaptureTest& t) { t.devices_->default_endpoint.reset(); },
       "语音采集失败：没有可用的录音设备：元素未找到。"},
      {"Activate", [](CaptureTest& t) { t.default_->failures.activate = "x"; }, "语音采集失败：打开录音设备失败：x"},
      {"ActivateGivesNothing", [](CaptureTest& t) { t.default_->failures.activate_gives_nothing = true; },
       "语音采集失败：打开录音设备失败：系统未返回对象"},
      {"MixFormat", [](CaptureTest& t) { t.default_->failures.mix_format = "x"; }, "语音采集失败：取设备格式失败：x"},
      {"OwnFormat",
       [](CaptureTest& t) {
         // The device's own format is tried only after conversion was refused, so both must fail
         // to reach this report.
         t.default_->failures.convert = "y";
         t.default_->failures.own_format = "x";
       },
       "语音采集失败：初始化采集流失败：x"},
      {"CaptureStream", [](CaptureTest& t) { t.default_->failures.capture_stream = "x"; },
       "语音采集失败：取采集接口失败：x"},
      {"Start", [](CaptureTest& t) { t.default_->failures.start = "x"; }, "语音采集失败：启动采集失败：x"},
  };
  for (const auto& c : cases) {
    // Every round gets a new endpoint, no device failure and an empty report list, so one row's
    // damage cannot reach the next.
    devices_fail_.reset();
    default_ = std::make_shared<ScriptedEndpoint>();
    default_->packets = {counting_packet(640, 0)};
    devices_->default_endpoint = default_;
    reports_.clear();
    c.spoil(*this);
    session_capture_main(session_capture(), deps());
    EXPECT_EQ(reports_, (std::vector<std::string>{c.report})) << c.name;
    EXPECT_TRUE(received().empty()) << c.name;
  }
}

// ---- the level meter ----

std::vector<std::uint8_t> square_chunk(std::int16_t amplitude) {
  std::vector<std::int16_t> samples(640);
  // The sign changes with each sample, so the mean square is the amplitude squared and the level
  // follows from the amplitude alone.
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = i % 2 == 0 ? amplitude : static_cast<std::int16_t>(-amplitude);
  std::vector<std::uint8_t> bytes(samples.size() * 2);
  std::memcpy(bytes.data(), samples.data(), bytes.size());
  return bytes;
}

// The scale runs from -60 dBFS at 0 to full scale at 255. An amplitude of 328 out of 32768 is
// about 0.01 or -40 dB; that is 20 of the 60 dB, and a third of 255 is 85. An amplitude of 33 is
// about -59.9 dB and falls below one step, so it reads 0.
TEST_F(CaptureTest, TheLevelHistoryTakesAnEntryEvery1280Samples) {
  SessionCapture capture = session_capture();
  const struct {
    std::int16_t amplitude;
    std::uint8_t entry;
  } cases[] = {
      {0, 0},
      {32767, 255},
      // -60 dBFS and below read 0.
      {33, 0},
      // -40 dBFS: a third of the way up.
      {328, 85},
  };
  for (const auto& c : cases) {
    const auto chunk = square_chunk(c.amplitude);
    const auto before = current_hud_record(*ui_)->levels;
    // 640 samples are half an entry's worth.
    EXPECT_TRUE(level_meter_send(capture, chunk));
    EXPECT_EQ(current_hud_record(*ui_)->levels, before) << c.amplitude;
    EXPECT_TRUE(level_meter_send(capture, chunk));
    EXPECT_EQ(current_hud_record(*ui_)->levels.back(), c.entry) << c.amplitude;
  }
  // New entries come in at the back and push the older ones forward; the four cases stand there in
  // the order they were sent.
  EXPECT_EQ(current_hud_record(*ui_)->levels, (std::array<std::uint8_t, kHudLevelCount>{0, 0, 0, 0, 255, 0, 85}));
  EXPECT_EQ(chunks().size(), 8u);
}

TEST_F(CaptureTest, OtherCapturesAndAFinishingItemKeepTheirHistoryButChunksStillGo) {
  SessionCapture capture = session_capture();
  const auto loud = square_chunk(32767);
  // The first entry matches in its capture but is already finishing; the second is recording but
  // belongs to the next capture. Either mismatch is enough to leave the history alone.
  for (const auto& [state, capture_id] : {std::pair{HudVoiceState::Finishing, kCapture}, std::pair{HudVoiceState::Recording, kCapture + 1}}) {
    HudVoiceRecord other;
    other.state = state;
    other.session = kSession;
    other.capture = capture_id;
    (void)replace_hud_record(*ui_, other);
    EXPECT_TRUE(level_meter_send(capture, loud));
    EXPECT_TRUE(level_meter_send(capture, loud));
    EXPECT_EQ(current_hud_record(*ui_)->levels, (std::array<std::uint8_t, kHudLevelCount>{}));
    // The sample counter stays at 0 as well, so foreign audio cannot bring the next entry of that
    // record forward.
    EXPECT_EQ((*ui_->voice.lock())->level_samples, 0u);
  }
  EXPECT_EQ(chunks().size(), 4u);
}

TEST_F(CaptureTest, NoLongerRecordingSendsNothing) {
  SessionCapture capture = session_capture();
  recording_->store(false);
  // The recording flag is checked before both the channel and the meter, and the false return
  // tells the caller to stop.
  EXPECT_FALSE(level_meter_send(capture, square_chunk(32767)));
  EXPECT_TRUE(received().empty());
  EXPECT_EQ((*ui_->voice.lock())->level_samples, 0u);
}

TEST_F(CaptureTest, ManyLevelChangesWhileARepaintWaitsPostOnce) {
  SessionCapture capture = session_capture();
  // Setting up the record may already have asked for a repaint, so the flag and the counter are
  // put back before counting.
  ui_->redraw_pending = false;
  poster_->repaints = 0;
  // Silence over an empty history changes no byte of it: nothing to repaint.
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(level_meter_send(capture, square_chunk(0)));
  EXPECT_EQ(poster_->repaints, 0);
  for (int i = 0; i < 14; ++i) {
    // Two loud chunks alternate with two silent ones, so the 14 chunks make seven entries of 255
    // and 0 in turn and each changes the history. One post covers them all, because the pending
    // flag stays set until the UI clears it.
    EXPECT_TRUE(level_meter_send(capture, square_chunk(static_cast<std::int16_t>(i % 4 < 2 ? 32767 : 0))));
  }
  EXPECT_EQ(poster_->repaints, 1);
  // Once the UI has repainted the next change posts again.
  ui_->redraw_pending = false;
  EXPECT_TRUE(level_meter_send(capture, square_chunk(32767)));
  EXPECT_TRUE(level_meter_send(capture, square_chunk(32767)));
  EXPECT_EQ(poster_->repaints, 2);
}

TEST_F(CaptureTest, AReplacementCountsItsGenerationAndABrokenLockStillAsksForARepaint) {
  const std::uint64_t before = (*ui_->voice.lock())->generation;
  EXPECT_EQ(replace_hud_record(*ui_, std::nullopt), before + 1);
  ui_->redraw_pending = false;
  poster_->repaints = 0;
  testdata::break_lock(ui_->voice);
  HudVoiceRecord notice;
  notice.text = "x";
  // With the lock broken no generation can be counted, so 0 comes back instead of a number; the
  // repaint is still asked for.
  EXPECT_EQ(replace_hud_record(*ui_, notice), 0u);
  EXPECT_EQ(poster_->repaints, 1);
  // The meter goes on sending with the lock broken.
  SessionCapture capture{channel_.sender, recording_, ui_, kSession, kCapture, "", std::nullopt, stop_};
  EXPECT_TRUE(level_meter_send(capture, square_chunk(32767)));
  EXPECT_EQ(chunks().size(), 1u);
}

TEST(AsrChannelTest, ManySendersOneReceiverAndTheEndOfEither) {
  AsrChannel channel = make_asr_channel();
  {
    AsrSender second = channel.sender;
    EXPECT_TRUE(second.send(AsrFinish{}));
    send_audio_chunk(channel.sender, std::vector<std::uint8_t>{1, 2});
  }
  // Inputs from different senders come out in the order they were sent. The second sender is
  // already gone here, which neither drops its finish nor closes the channel.
  EXPECT_EQ(channel.receiver.receive(), (std::optional<AsrInput>(AsrFinish{})));
  EXPECT_EQ(channel.receiver.receive(), (std::optional<AsrInput>(AsrAudio{{1, 2}})));
  {
    AsrChannel ended = make_asr_channel();
    { AsrSender last = std::move(ended.sender); }
    // With no sender left and nothing queued, receive returns an empty value instead of blocking
    // for ever.
    EXPECT_EQ(ended.receiver.receive(), std::nullopt);
  }
  AsrSender keeps = channel.sender;
  { AsrReceiver gone = std::move(channel.receiver); }
  // A sender that outlives the receiver learns it from the false return; nothing is queued for
  // later.
  EXPECT_FALSE(keeps.send(AsrCancel{}));
  send_audio_chunk(keeps, std::vector<std::uint8_t>{3});  // no error to its caller
}

}  // namespace
}  // namespace tavn
