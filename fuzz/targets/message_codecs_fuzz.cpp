// SPDX-License-Identifier: Apache-2.0
// The message set's readers: any bytes as a request frame and as a reply frame, and as the action
// of a Control request. What a reader accepts must be written back to a text that reads back to
// the same bytes again; a reply read back is the same reply. The control client's reply frames
// are read from a socket as well: the bytes as the stream itself, and the bytes framed.
#include <string>

#include "ipc/framing.h"
#include "ipc/message_codecs.h"
#include "ipc_client/request_frames.h"
#include "platform/local_socket.h"
#include "support/fuzz_input.h"

namespace {

// What one socket holds without a reader; longer inputs are cut for the frame reads only.
constexpr std::size_t kStreamLimit = 65536;

// The control client's read of one reply from the bytes the service sent.
std::expected<tavn::Response, std::string> client_reads(std::string_view stream) {
  auto ends = tavn::local_socket_pair(2 * static_cast<int>(kStreamLimit));
  CHECK(ends.has_value());
  CHECK(tavn::write_pipe_bytes(ends->first.get(), stream).has_value());
  ends->first.reset();
  return tavn::read_response_frame(ends->second.get());
}

void read_as_client(std::string_view text) {
  const std::string_view stream = text.substr(0, kStreamLimit - 4);
  // The bytes as the stream: a reply comes only from a whole frame within the limit, and it is
  // the reply its body reads as.
  if (const auto reply = client_reads(stream)) {
    CHECK(stream.size() >= 4);
    const auto* b = reinterpret_cast<const std::uint8_t*>(stream.data());
    const std::size_t length = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::size_t>(b[3]) << 24);
    CHECK(length >= 1 && length <= stream.size() - 4);
    const auto decoded = tavn::decode_response(stream.substr(4, length));
    CHECK(decoded.has_value() && *decoded == *reply);
  }
  // The bytes as one frame's body: the same reply, or the reader's fault as the frame's JSON fault.
  if (stream.empty()) return;
  const auto framed = client_reads(tavn::frame_length_prefix(static_cast<std::uint32_t>(stream.size())) +
                                   std::string(stream));
  const auto decoded = tavn::decode_response(stream);
  CHECK(framed.has_value() == decoded.has_value());
  if (decoded) {
    CHECK(*framed == *decoded);
  } else {
    CHECK(framed.error() == "JSON 解析失败：" + decoded.error());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = tavn::fuzz::as_text(data, size);
  read_as_client(text);

  if (const auto request = tavn::decode_request(text)) {
    std::string once;
    CHECK(tavn::serialize_request(*request, once).has_value());
    const auto again = tavn::decode_request(once);
    CHECK(again.has_value());
    std::string twice;
    CHECK(tavn::serialize_request(*again, twice).has_value());
    CHECK(once == twice);
  }

  if (const auto response = tavn::decode_response(text)) {
    std::string once;
    tavn::encode_response(*response, once);
    const auto again = tavn::decode_response(once);
    CHECK(again.has_value());
    CHECK(*again == *response);
    std::string twice;
    tavn::encode_response(*again, twice);
    CHECK(once == twice);
  }

  tavn::JsonParseOptions options;
  options.max_depth = 127;
  if (const auto value = tavn::parse_json(text, options)) {
    if (const auto action = tavn::decode_control_action(*value)) {
      std::string once;
      CHECK(tavn::serialize_control_action(*action, once).has_value());
      const auto again = tavn::parse_json(once);
      CHECK(again.has_value());
      const auto action_again = tavn::decode_control_action(*again);
      CHECK(action_again.has_value());
      CHECK(*action_again == *action);
    }
  }
  return 0;
}
