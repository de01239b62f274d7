// SPDX-License-Identifier: Apache-2.0
#include "scripted_service/scripted_service.h"

#include "ipc/framing.h"
#include "ipc/message_codecs.h"
#include "platform/local_socket.h"

namespace tavn::testdata {

// The socket is opened on the caller's thread, so clients can connect once this returns true. The
// answer and path are stored before the thread starts, which lets it read them without the lock.
// Call stop() before starting again, since a running std::thread cannot be assigned over.
bool ScriptedService::start(const std::filesystem::path& socket, Answer answer) {
  auto listener = LocalListener::open(socket);
  if (!listener) return false;
  answer_ = std::move(answer);
  socket_ = socket;
  stopping_ = false;
  thread_ = std::thread([this, held = std::make_shared<LocalListener>(std::move(*listener))] {
    for (;;) {
      auto connection = held->accept();
      // The flag is looked at after accept(), so the connection that stop() makes is dropped
      // without being counted.
      if (stopping_ || !connection) return;
      ++connections_;
      for (;;) {
        auto payload = read_frame_payload(connection->get());
        if (!payload) break;
        {
          // Kept before decoding, so a payload that is no valid request still shows in received().
          // The lock ends before the script runs, which may therefore call received() itself.
          std::lock_guard lock(mutex_);
          received_.push_back(*payload);
        }
        const Result<Request> request = decode_request(*payload);
        if (!request) break;
        const std::optional<std::string> reply = answer_(*request);
        if (!reply || !write_frame_payload(connection->get(), *reply)) break;
      }
      close_local_socket(std::move(*connection), true);
    }
  });
  return true;
}

// Does nothing when the service never started or has already been stopped.
void ScriptedService::stop() {
  if (!thread_.joinable()) return;
  stopping_ = true;
  // The accept loop wakes for one more client and sees the flag.
  (void)connect_local_socket(socket_);
  // The loop reads the flag only between connections, so this also waits for the one being served
  // to end.
  thread_.join();
}

std::vector<std::string> ScriptedService::received() const {
  std::lock_guard lock(mutex_);
  return received_;
}

// Both payloads are encoded once and captured as strings, so reply need not outlive this call.
ScriptedService::Answer ScriptedService::hello_then(const Response& reply) {
  std::string hello_ack;
  encode_response(response::HelloAck{kProtocolVersion, "tavn_service/test", true, {}}, hello_ack);
  std::string answer;
  encode_response(reply, answer);
  return [hello_ack, answer](const Request& request) -> std::optional<std::string> {
    return std::holds_alternative<request::Hello>(request) ? hello_ack : answer;
  };
}

}  // namespace tavn::testdata
