// SPDX-License-Identifier: Apache-2.0
#include "ipc_client/request_frames.h"

#include <utility>

#include "ipc/framing.h"
#include "ipc/message_codecs.h"

namespace tavn {

// Writes one request and reads one response as frames on a descriptor that stays the caller's to
// close, turning each failure into its text. The request is serialized completely before the
// connection is touched. The reader takes the next frame whatever request it answers, so the two
// calls must alternate.
std::expected<void, std::string> write_request_frame(int fd, const Request& request) {
  std::string payload;
  if (auto encoded = serialize_request(request, payload); !encoded) {
    // Wrapped as a FrameError so that encoding failures get their wording from frame_error_text,
    // like the failures of writing.
    return std::unexpected(frame_error_text(FrameError{FrameErrorKind::Json, encoded.error(), 0, false}));
  }
  // Refuses a body above the frame limit before any byte goes out.
  if (auto written = write_frame_payload(fd, payload); !written) return std::unexpected(frame_error_text(written.error()));
  return {};
}

std::expected<Response, std::string> read_response_frame(int fd) {
  auto payload = read_frame_payload(fd);
  if (!payload) return std::unexpected(frame_error_text(payload.error()));
  auto response = decode_response_payload(*payload);
  if (!response) return std::unexpected(frame_error_text(response.error()));
  return std::move(*response);
}

}  // namespace tavn
