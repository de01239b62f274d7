// SPDX-License-Identifier: Apache-2.0
#pragma once
// The microphone as the capture threads use it: capture devices by id and the default one, a
// stream client on a device with its mix format, shared initialisation with or without asking
// the system to convert to 16 kHz mono 16-bit, and the packets of the started stream. The real
// devices are PulseAudio sources (an id is a source name); tests give a scripted set.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "audio_pcm/capture_format.h"
#include "ime_core/base/result.h"

namespace tavn {

// A packet of silence: its bytes are to be read as zeros.
inline constexpr std::uint32_t kAudioBufferSilent = 0x2;

// One packet of the stream, valid until it is released.
struct AudioPacket {
  const std::uint8_t* data = nullptr;
  std::uint32_t frames = 0;
  std::uint32_t flags = 0;
};

// The started stream's packets.
class AudioCaptureStream {
 public:
  virtual ~AudioCaptureStream() = default;
  // Frames in the next packet; 0 when none is ready.
  virtual Result<std::uint32_t> next_packet_size() = 0;
  virtual Result<AudioPacket> get_buffer() = 0;
  virtual Result<void> release_buffer(std::uint32_t frames) = 0;
};

// A stream client on one device. Error texts are the system's description of the failure.
class AudioClient {
 public:
  virtual ~AudioClient() = default;
  virtual Result<MixFormat> mix_format() = 0;
  // Shared mode with a 200 ms buffer: converting to 16 kHz mono 16-bit when asked, else in format.
  virtual Result<void> initialize(bool convert_to_pcm16k, const MixFormat& format) = 0;
  virtual Result<std::unique_ptr<AudioCaptureStream>> capture_stream() = 0;
  virtual Result<void> start() = 0;
  virtual Result<void> stop() = 0;
};

class AudioEndpoint {
 public:
  virtual ~AudioEndpoint() = default;
  virtual Result<std::unique_ptr<AudioClient>> activate() = 0;
};

// One capture device of the device list; a part the system could not tell is missing.
struct CaptureEndpointInfo {
  std::optional<std::string> id;
  std::optional<std::string> name;  // the name a person reads
  friend bool operator==(const CaptureEndpointInfo&, const CaptureEndpointInfo&) = default;
};

// The capture devices. Errors are the system's description ("设备不存在：" and the like are the
// caller's).
class AudioDevices {
 public:
  virtual ~AudioDevices() = default;
  // The capture devices available now, in the system's order; the monitors of outputs are none.
  virtual Result<std::vector<CaptureEndpointInfo>> active_capture_endpoints() = 0;
  virtual Result<std::unique_ptr<AudioEndpoint>> endpoint_by_id(std::string_view id) = 0;
  virtual Result<std::unique_ptr<AudioEndpoint>> default_capture_endpoint() = 0;
};

// The sound server's sources.
std::unique_ptr<AudioDevices> system_audio_devices();

// The fatal end of a capture thread ("语音采集失败：…"), logged and queued as an error record that
// names this capture module as its place.
void report_capture_failure(std::string_view text);

}  // namespace tavn
