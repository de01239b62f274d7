// SPDX-License-Identifier: Apache-2.0
#pragma once
// A client of the service's socket, for the tests, the benchmarks and the terminal host: connect,
// send requests (or any bytes), read responses, in the service's framing.
#include <chrono>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

#include "ime_core/base/result.h"
#include "ime_core/platform/unique_fd.h"
#include "ipc/framing.h"
#include "ipc/messages.h"

namespace tavn {

class IpcClient {
 public:
  // The socket at path; the error is "<path>: <strerror> (os error <n>)".
  static Result<IpcClient> connect(const std::filesystem::path& socket);
  // This user's service socket in the runtime folder.
  static Result<IpcClient> connect_to_service();

  IpcClient(IpcClient&&) noexcept = default;
  IpcClient& operator=(IpcClient&&) noexcept = default;

  // One request in one frame.
  std::expected<void, FrameError> send(const Request& request);
  // A frame around any payload, whatever its length (to see the service refuse it).
  std::expected<void, FrameError> send_payload(std::string_view payload);
  // Bytes as they are: part of a frame, a bare length field.
  std::expected<void, FrameError> send_bytes(std::string_view bytes);

  // The next frame's payload, within the frame limit.
  std::expected<std::string, FrameError> receive_payload();
  // The next response, decoded.
  std::expected<Response, FrameError> receive();
  // send, then receive.
  std::expected<Response, FrameError> call(const Request& request);

  // Whether something (a frame or the end of the stream) arrives within wait.
  bool readable_within(std::chrono::milliseconds wait) const;
  // Whether the service ends the stream within wait with nothing before the end.
  bool ended_within(std::chrono::milliseconds wait);

  // Shuts both directions and closes.
  void close();
  int fd() const { return socket_.get(); }

 private:
  explicit IpcClient(UniqueFd socket) : socket_(std::move(socket)) {}
  UniqueFd socket_;
};

}  // namespace tavn
