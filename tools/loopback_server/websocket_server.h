// SPDX-License-Identifier: Apache-2.0
#pragma once
// A WebSocket server on 127.0.0.1 for tests of the WebSocket client and the channels over it:
// each connection follows a script of its own (frames to send, pauses, a close), and the server
// keeps the opening handshakes it was sent and what the clients sent it.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "loopback_server/loopback_server.h"

namespace tavn::testdata {

struct LoopbackWsHandshake {
  std::string target;  // the path and query as sent
  LoopbackHeaders headers;

  // The first header of that name, compared without regard to case.
  std::optional<std::string> header(std::string_view name) const;
};

struct LoopbackWsStep {
  enum class Kind {
    Text,
    Binary,
    Ping,
    // The text message's frame in two writes: the first `split` bytes, a pause, the rest.
    SplitText,
    // Bytes written as they are, outside the protocol's framing (a broken frame, say).
    Raw,
    Pause,
    // Waits for the client's next text message (kept as every other one).
    AwaitText,
    // Waits for client text messages until one contains data.
    AwaitTextContaining,
    // Until the client closes, answers each of its text messages that contains data with reply.
    AnswerEach,
    // A close frame without a status code, then the client's answer is read.
    Close,
    // The connection ends without a close frame.
    HangUp,
  };
  Kind kind = Kind::Pause;
  std::string data;
  std::chrono::milliseconds pause{0};
  std::size_t split = 0;
  std::string reply{};

  static LoopbackWsStep text(std::string message) { return {Kind::Text, std::move(message)}; }
  static LoopbackWsStep binary(std::string message) { return {Kind::Binary, std::move(message)}; }
  static LoopbackWsStep ping() { return {Kind::Ping, {}}; }
  static LoopbackWsStep split_text(std::string message, std::size_t first_bytes, std::chrono::milliseconds between) {
    return {Kind::SplitText, std::move(message), between, first_bytes};
  }
  static LoopbackWsStep raw(std::string bytes) { return {Kind::Raw, std::move(bytes)}; }
  static LoopbackWsStep wait(std::chrono::milliseconds how_long) { return {Kind::Pause, {}, how_long}; }
  static LoopbackWsStep await_text() { return {Kind::AwaitText, {}}; }
  static LoopbackWsStep await_text_containing(std::string part) { return {Kind::AwaitTextContaining, std::move(part)}; }
  static LoopbackWsStep answer_each(std::string part, std::string answer) {
    return {Kind::AnswerEach, std::move(part), {}, 0, std::move(answer)};
  }
  static LoopbackWsStep close() { return {Kind::Close, {}}; }
  static LoopbackWsStep hang_up() { return {Kind::HangUp, {}}; }
};

struct LoopbackWsScript {
  // The upgrade is answered with this status instead (0: accepted).
  unsigned refuse_status = 0;
  std::vector<LoopbackWsStep> steps;
  // After the steps (unless they closed), the client's messages are read until it closes.
};

// What the clients sent, over all connections.
struct LoopbackWsReceived {
  std::vector<std::string> texts;
  std::size_t binaries = 0;
  std::size_t pings = 0;
  std::size_t pongs = 0;  // answers to the server's pings
  std::size_t close_frames = 0;
  // The status code of each close frame; 0 for one without.
  std::vector<unsigned> close_codes;
};

class LoopbackWebSocketServer {
 public:
  // The scripts of the connections in order, the last one again for every later connection; wss
  // when tls is given; on that port (0: any free one), throwing boost::system::system_error when
  // it cannot be bound.
  explicit LoopbackWebSocketServer(std::vector<LoopbackWsScript> scripts, std::optional<LoopbackTls> tls = std::nullopt,
                                   std::uint16_t port = 0);
  ~LoopbackWebSocketServer();
  LoopbackWebSocketServer(const LoopbackWebSocketServer&) = delete;
  LoopbackWebSocketServer& operator=(const LoopbackWebSocketServer&) = delete;

  std::uint16_t port() const;
  std::vector<LoopbackWsHandshake> handshakes() const;
  LoopbackWsReceived received() const;
  // When each scripted text message began to be written, over all connections.
  std::vector<std::chrono::steady_clock::time_point> texts_sent_at() const;
  // Waits until the clients' close frames reach count or the limit passes; true when they did.
  bool wait_for_close_frames(std::size_t count, std::chrono::milliseconds limit) const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// A port on 127.0.0.1 that nothing listens on: a connection to it is refused.
std::uint16_t refused_loopback_port();

}  // namespace tavn::testdata
