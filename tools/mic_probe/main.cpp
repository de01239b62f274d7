// SPDX-License-Identifier: Apache-2.0
// mic_probe --seconds N out.wav: N seconds from the default microphone, converted and chunked as a
// voice session sends them, written as a 16 kHz mono 16-bit WAV; prints the chunk count and the
// HUD's last level history.
#include <fmt/format.h>

#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "shared_state/hud_voice_record.h"
#include "threads/named_thread.h"
#include "voice/audio_capture_thread.h"
#include "voice/voice_session.h"

namespace {

using namespace tavn;

void put_u32(std::ofstream& out, std::uint32_t value) {
  const char bytes[4] = {static_cast<char>(value), static_cast<char>(value >> 8), static_cast<char>(value >> 16),
                         static_cast<char>(value >> 24)};
  out.write(bytes, 4);
}
void put_u16(std::ofstream& out, std::uint16_t value) {
  const char bytes[2] = {static_cast<char>(value), static_cast<char>(value >> 8)};
  out.write(bytes, 2);
}

bool write_wav(const std::string& path, const std::vector<std::uint8_t>& pcm) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  const auto data_bytes = static_cast<std::uint32_t>(pcm.size());
  out.write("RIFF", 4);
  put_u32(out, 36 + data_bytes);
  out.write("WAVEfmt ", 8);
  put_u32(out, 16);
  put_u16(out, 1);  // PCM
  put_u16(out, 1);  // mono
  put_u32(out, 16'000);
  put_u32(out, 32'000);
  put_u16(out, 2);
  put_u16(out, 16);
  out.write("data", 4);
  put_u32(out, data_bytes);
  out.write(reinterpret_cast<const char*>(pcm.data()), static_cast<std::streamsize>(pcm.size()));
  return static_cast<bool>(out);
}

int usage() {
  fmt::print(stderr, "用法: mic_probe --seconds <秒数> <输出.wav>\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 || std::string_view(argv[1]) != "--seconds") return usage();
  unsigned seconds = 0;
  const std::string_view count(argv[2]);
  if (std::from_chars(count.data(), count.data() + count.size(), seconds).ec != std::errc() || seconds == 0) {
    return usage();
  }
  auto ui = std::make_shared<UiHandle>();
  // The HUD shows this capture recording, as a voice session's start has it.
  set_voice_state(*ui, 1, 1, true);

  AsrChannel channel = make_asr_channel();
  auto stop = std::make_shared<std::atomic<bool>>(false);
  SessionCapture capture{std::move(channel.sender), std::make_shared<std::atomic<bool>>(true), ui, 1, 1, "",
                         std::nullopt, stop};
  if (!start_named_thread("tavn-audio", [capture = std::move(capture)]() mutable { session_capture_main(std::move(capture)); })) {
    fmt::print(stderr, "采集线程创建失败\n");
    return 1;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  std::vector<std::uint8_t> pcm;
  std::size_t chunks = 0;
  // The thread's sender is the only one: the channel ends when the thread does.
  while (std::optional<AsrInput> input = channel.receiver.receive()) {
    const auto& audio = std::get<AsrAudio>(*input);
    pcm.insert(pcm.end(), audio.bytes.begin(), audio.bytes.end());
    ++chunks;
    if (std::chrono::steady_clock::now() >= deadline) stop->store(true);
  }
  if (!write_wav(argv[3], pcm)) {
    fmt::print(stderr, "写文件失败：{}\n", argv[3]);
    return 1;
  }
  const std::optional<HudVoiceRecord> hud = current_hud_record(*ui);
  std::string levels;
  if (hud) {
    for (std::uint8_t level : hud->levels) levels += fmt::format("{}{}", levels.empty() ? "" : " ", level);
  }
  fmt::print("{} chunks\nlevels {}\n", chunks, levels);
  return chunks == 0 ? 1 : 0;
}
