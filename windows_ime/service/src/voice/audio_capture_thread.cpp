// SPDX-License-Identifier: Apache-2.0
#include "voice/audio_capture_thread.h"

#include <algorithm>
#include <cmath>
#include <thread>
#include <utility>
#include <vector>

#include "audio_pcm/chunk_level.h"
#include "audio_pcm/pcm16k_converter.h"
#include "log/service_log.h"
#include "shared_state/hud_voice_record.h"
#include "shared_state/ui_post.h"

namespace tavn {

namespace {

constexpr std::uint64_t kSamplesPerLevelEntry = 1280;
constexpr std::string_view kNoObject = "系统未返回对象";

// Fails a step whose call succeeded without giving what it was asked for.
template <class T>
Result<std::unique_ptr<T>> present(Result<std::unique_ptr<T>> made) {
  if (made && !*made) return fail(std::string(kNoObject));
  return made;
}

std::string step_failure(std::string_view step, const std::string& reason) { return std::string(step) + reason; }

// How each capture thread sends a chunk and reacts to a microphone falling back.
struct CaptureRole {
  std::function<bool(std::span<const std::uint8_t>)> send_chunk;
  std::function<void()> on_fallback;
};

Result<OpenedCapture> open_capture(const std::string& microphone, const CaptureDeps& deps, const CaptureRole& role) {
  auto devices = present(deps.devices());
  if (!devices) return fail(step_failure("枚举音频设备失败：", devices.error()));
  std::optional<OpenedClient> opened;
  if (!microphone.empty()) {
    auto endpoint = present((*devices)->endpoint_by_id(microphone));
    Result<OpenedClient> client = endpoint ? open_capture_client(**endpoint)
                                           : fail(step_failure("设备不存在：", endpoint.error()));
    if (client) {
      opened = std::move(*client);
    } else {
      deps.log->write(LogLevel::Warn, "指定麦克风不可用（" + client.error() + "），回落系统默认");
      if (role.on_fallback) role.on_fallback();
    }
  }
  if (!opened) {
    auto endpoint = present((*devices)->default_capture_endpoint());
    if (!endpoint) return fail(step_failure("没有可用的录音设备：", endpoint.error()));
    auto client = open_capture_client(**endpoint);
    if (!client) return std::unexpected(std::move(client.error()));
    opened = std::move(*client);
  }
  deps.log->write(LogLevel::Info, capture_format_log_line(opened->format, opened->auto_converted));
  auto stream = present(opened->client->capture_stream());
  if (!stream) return fail(step_failure("取采集接口失败：", stream.error()));
  if (auto started = opened->client->start(); !started) return fail(step_failure("启动采集失败：", started.error()));
  return OpenedCapture{std::move(opened->client), std::move(*stream), opened->format};
}

// Waits out an empty or failed poll; true when the stop flag then says to leave.
bool poll_pause(const CaptureDeps& deps, const std::atomic<bool>& stop) {
  deps.sleep(kCapturePoll);
  return stop.load();
}

void capture_loop(OpenedCapture& opened, const std::atomic<bool>& stop, const CaptureDeps& deps,
                  const CaptureRole& role) {
  Pcm16kConverter converter{opened.format, 0.0};
  std::vector<std::uint8_t> audio;
  audio.reserve(kAudioBufferCapacity);
  std::vector<std::uint8_t> packet;
  const std::size_t frame_bytes = std::size_t{opened.format.channels} * (opened.format.bits / 8);
  // Seen before every packet, not only once the device runs dry: a sound server hands out one
  // period after the other and never reports an empty buffer.
  while (!stop.load()) {
    auto size = opened.stream->next_packet_size();
    if (!size || *size == 0) {
      if (poll_pause(deps, stop)) break;
      continue;
    }
    auto buffer = opened.stream->get_buffer();
    if (!buffer) {
      if (poll_pause(deps, stop)) break;
      continue;
    }
    if (buffer->frames != 0 && buffer->data != nullptr) {
      const std::size_t bytes = std::size_t{buffer->frames} * frame_bytes;
      if ((buffer->flags & kAudioBufferSilent) != 0) {
        packet.assign(bytes, 0);
      } else {
        packet.assign(buffer->data, buffer->data + bytes);
      }
      convert_to_pcm16k(converter, packet, audio);
    }
    (void)opened.stream->release_buffer(buffer->frames);
    bool sent = true;
    std::size_t taken = 0;
    while (audio.size() - taken >= kAudioChunkBytes) {
      sent = role.send_chunk(std::span(audio).subspan(taken, kAudioChunkBytes));
      taken += kAudioChunkBytes;
      if (!sent) break;
    }
    audio.erase(audio.begin(), audio.begin() + static_cast<std::ptrdiff_t>(taken));
    if (!sent) break;
  }
  if (!audio.empty()) {
    resize_bytes(audio, kAudioChunkBytes);
    (void)role.send_chunk(audio);
  }
  (void)opened.client->stop();
}

void run_capture(const std::string& microphone, const std::atomic<bool>& stop, const CaptureDeps& deps,
                 const CaptureRole& role) {
  auto opened = open_capture(microphone, deps, role);
  if (!opened) {
    deps.report_failure("语音采集失败：" + opened.error());
    return;
  }
  capture_loop(*opened, stop, deps, role);
}

}  // namespace

CaptureDeps system_capture_deps() {
  static ServiceLogSink log;
  return CaptureDeps{[] { return Result<std::unique_ptr<AudioDevices>>(system_audio_devices()); },
                     [](std::chrono::milliseconds wait) { std::this_thread::sleep_for(wait); }, &log,
                     report_capture_failure};
}

Result<OpenedClient> open_capture_client(AudioEndpoint& endpoint) {
  auto client = present(endpoint.activate());
  if (!client) return fail(step_failure("打开录音设备失败：", client.error()));
  auto mix = (*client)->mix_format();
  if (!mix) return fail(step_failure("取设备格式失败：", mix.error()));
  if ((*client)->initialize(true, *mix)) {
    return OpenedClient{std::move(*client), CaptureFormat{kPcm16kRate, 1, 16, false}, true};
  }
  if (auto own = (*client)->initialize(false, *mix); !own) return fail(step_failure("初始化采集流失败：", own.error()));
  return OpenedClient{std::move(*client), capture_format_of(*mix), false};
}

void capture_thread_main(AsrSender sender, std::string microphone, SharedFlag stop, const CaptureDeps& deps) {
  const CaptureRole role{[&](std::span<const std::uint8_t> chunk) { return send_audio_copy(sender, chunk); },
                         nullptr};
  run_capture(microphone, *stop, deps, role);
}

void capture_thread_main(CaptureChunkSink sink, std::string microphone, std::string fallback_notice, SharedFlag stop,
                         const CaptureDeps& deps) {
  const CaptureRole role{sink, [&] { deps.log->write(LogLevel::Warn, fallback_notice); }};
  run_capture(microphone, *stop, deps, role);
}

void session_capture_main(SessionCapture capture, const CaptureDeps& deps) {
  bool notice_shown = false;
  const CaptureRole role{[&](std::span<const std::uint8_t> chunk) { return level_meter_send(capture, chunk); },
                         [&] {
                           if (notice_shown || !capture.fallback_notice || !capture.ui) return;
                           notice_shown = true;
                           HudVoiceRecord notice;
                           notice.text = *capture.fallback_notice;
                           notice.state = HudVoiceState::Notice;
                           notice.session = capture.session;
                           notice.capture = capture.capture;
                           (void)replace_hud_record(*capture.ui, std::move(notice));
                         }};
  run_capture(capture.microphone, *capture.stop, deps, role);
}

bool level_meter_send(SessionCapture& capture, std::span<const std::uint8_t> chunk) {
  if (!capture.recording->load()) return false;
  const float level = chunk_level(chunk);
  const std::uint64_t samples = chunk.size() / 2;
  bool changed = false;
  if (capture.ui) {
    auto slot = capture.ui->voice.lock();
    if (slot) {
      HudVoiceSlot& hud = **slot;
      if (hud.record && hud.record->state == HudVoiceState::Recording && hud.record->session == capture.session &&
          hud.record->capture == capture.capture) {
        hud.level_samples += samples;
        if (!std::isnan(level)) hud.level_peak = std::max(hud.level_peak, level);
        if (hud.level_samples >= kSamplesPerLevelEntry) {
          const std::uint8_t entry = level_entry(hud.level_peak);
          hud.level_samples = 0;
          hud.level_peak = 0.0F;
          auto& levels = hud.record->levels;
          const auto before = levels;
          std::shift_left(levels.begin(), levels.end(), 1);
          levels.back() = entry;
          changed = levels != before;
        }
      }
    }
  }
  if (changed && capture.ui) request_redraw(*capture.ui);
  return send_audio_copy(capture.sender, chunk);
}

}  // namespace tavn
