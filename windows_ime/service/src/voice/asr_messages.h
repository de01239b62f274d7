// SPDX-License-Identifier: Apache-2.0
#pragma once
// The texts of the speech-recognition websocket: what the stream sends (the start, one message
// per audio chunk, the end) and what one server answer means. Pure functions, so the transport
// and the fuzz target share them without a socket.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace tavn {

// The running segment's unfinished hypothesis.
struct AsrPartial {
  std::string text;
  friend bool operator==(const AsrPartial&, const AsrPartial&) = default;
};
// A finished segment.
struct AsrFinal {
  std::string text;
  friend bool operator==(const AsrFinal&, const AsrFinal&) = default;
};
// The server's last answer, with the last segment.
struct AsrEnded {
  std::string text;
  friend bool operator==(const AsrEnded&, const AsrEnded&) = default;
};
// The server's last answer, without text.
struct AsrEndedEmpty {
  friend bool operator==(const AsrEndedEmpty&, const AsrEndedEmpty&) = default;
};
// A refusal by the server: its code for the error record, its message (or a fixed text) for the user.
struct AsrError {
  std::int64_t code = 0;
  std::string message;
  friend bool operator==(const AsrError&, const AsrError&) = default;
};
// Nothing to do: a malformed answer or one without text.
struct AsrIgnore {
  friend bool operator==(const AsrIgnore&, const AsrIgnore&) = default;
};
using AsrEvent = std::variant<AsrPartial, AsrFinal, AsrEnded, AsrEndedEmpty, AsrError, AsrIgnore>;

// The opening message, naming the recognition language.
std::string asr_start_frame(std::string_view language);
// One chunk of 16 kHz mono PCM as one message, its bytes in base64.
std::string asr_audio_frame(std::span<const std::uint8_t> chunk);
// The message that tells the server no more audio follows.
std::string asr_end_frame();

// What one text answer of the server means.
AsrEvent asr_result(std::string_view answer);

}  // namespace tavn
