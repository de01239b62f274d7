// SPDX-License-Identifier: Apache-2.0
#include "ipc_client/ipc_client.h"

#include <cstdint>
#include <utility>

#include "dirs/runtime_dir.h"
#include "ime_core/platform/os_text.h"
#include "ipc/message_codecs.h"
#include "ipc/pipe_name.h"
#include "platform/local_socket.h"

namespace tavn {

// Connects to a local socket and exchanges framed requests and responses over it. An outgoing
// request is serialized, then written as one frame; an incoming frame is read whole, then decoded.
// Failures come back as values at each step, and the first one ends the exchange. All calls share
// the one owned socket, and a response is simply the next frame that arrives, so replies have to
// be read in the order in which their requests were sent.
Result<IpcClient> IpcClient::connect(const std::filesystem::path& socket) {
  auto connected = connect_local_socket(socket);
  if (!connected) return fail(socket.string() + ": " + os_error_text(connected.error()));
  return IpcClient(std::move(*connected));
}

Result<IpcClient> IpcClient::connect_to_service() {
  const Result<std::filesystem::path>& folder = runtime_dir();
  if (!folder) return fail(folder.error());
  return connect(pipe_socket_path(*folder));
}

std::expected<void, FrameError> IpcClient::send(const Request& request) {
  std::string payload;
  // A request that cannot be serialized fails here, before any byte is written, so the stream
  // still stands at a frame boundary.
  if (auto written = serialize_request(request, payload); !written) {
    return std::unexpected(FrameError{FrameErrorKind::Json, written.error(), 0, false});
  }
  return write_frame_payload(socket_.get(), payload);
}

std::expected<void, FrameError> IpcClient::send_payload(std::string_view payload) {
  // The prefix is built here because write_frame_payload would refuse a body above the frame
  // limit. Prefix and payload are joined first and go out in one write call.
  std::string frame = frame_length_prefix(static_cast<std::uint32_t>(payload.size()));
  frame += payload;
  return write_pipe_bytes(socket_.get(), frame);
}

std::expected<void, FrameError> IpcClient::send_bytes(std::string_view bytes) {
  return write_pipe_bytes(socket_.get(), bytes);
}

std::expected<std::string, FrameError> IpcClient::receive_payload() { return read_frame_payload(socket_.get()); }

std::expected<Response, FrameError> IpcClient::receive() {
  auto payload = receive_payload();
  if (!payload) return std::unexpected(std::move(payload.error()));
  return decode_response_payload(*payload);
}

std::expected<Response, FrameError> IpcClient::call(const Request& request) {
  if (auto sent = send(request); !sent) return std::unexpected(std::move(sent.error()));
  return receive();
}

bool IpcClient::readable_within(std::chrono::milliseconds wait) const {
  auto ready = wait_socket_readable(socket_.get(), wait);
  // A failed wait also gives false, so false does not prove that the socket was merely quiet.
  return ready && *ready;
}

bool IpcClient::ended_within(std::chrono::milliseconds wait) {
  if (!readable_within(wait)) return false;
  std::uint8_t byte = 0;
  // The end of a stream makes a socket readable too, so only a read can tell it from data. A byte
  // that does arrive is consumed, and a later frame read would start one byte late.
  auto read = read_socket_exact(socket_.get(), std::span(&byte, 1));
  return !read && read.error().end_of_stream;
}

void IpcClient::close() { close_local_socket(std::move(socket_), true); }

}  // namespace tavn
