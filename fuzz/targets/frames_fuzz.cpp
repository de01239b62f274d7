// SPDX-License-Identifier: Apache-2.0
// The connection loop's reading of a stream: any bytes as what a client sends, read frame after
// frame until the stream ends or a frame is refused. A frame read is exactly as long as its length
// field says and within the limit; only a length of 0 or over the limit is refused before the end
// of the stream; a request decoded from it is written again into a frame that reads back the same.
#include <string>

#include "ipc/framing.h"
#include "ipc/message_codecs.h"
#include "platform/local_socket.h"
#include "support/fuzz_input.h"

namespace {

// More than a socket takes at once without a reader would block the single thread.
constexpr std::size_t kInputLimit = 65536;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kInputLimit) size = kInputLimit;
  const std::string_view input = tavn::fuzz::as_text(data, size);
  auto ends = tavn::local_socket_pair(4 * static_cast<int>(kInputLimit));
  CHECK(ends.has_value());
  auto& [service, client] = *ends;
  CHECK(tavn::write_pipe_bytes(client.get(), input).has_value());
  client.reset();

  // Read as the connection loop reads, taking what has come past each frame for the next.
  tavn::FrameReader frames(service.get());
  std::size_t consumed = 0;
  for (;;) {
    auto payload = frames.next();
    if (!payload) {
      const tavn::FrameError& error = payload.error();
      if (error.kind == tavn::FrameErrorKind::Io) {
        CHECK(error.end_of_stream);
      } else {
        CHECK(error.kind == tavn::FrameErrorKind::Empty || error.kind == tavn::FrameErrorKind::TooLarge);
        CHECK(consumed + 4 <= size);
        if (error.kind == tavn::FrameErrorKind::TooLarge) CHECK(error.length > tavn::kFrameLimit);
      }
      break;
    }
    CHECK(!payload->empty() && payload->size() <= tavn::kFrameLimit);
    CHECK(input.substr(consumed + 4, payload->size()) == *payload);
    consumed += 4 + payload->size();
    if (auto request = tavn::decode_request(*payload)) {
      std::string text;
      CHECK(tavn::serialize_request(*request, text).has_value());
      auto pair = tavn::local_socket_pair(4 * static_cast<int>(kInputLimit));
      CHECK(pair.has_value());
      CHECK(tavn::write_frame_payload(pair->first.get(), text).has_value());
      auto again = tavn::read_frame_payload(pair->second.get());
      CHECK(again.has_value() && *again == text);
    }
  }
  return 0;
}
