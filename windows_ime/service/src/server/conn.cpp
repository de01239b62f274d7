// SPDX-License-Identifier: Apache-2.0
#include "server/conn.h"

#include <fmt/format.h>

#include <optional>
#include <utility>

#include "ipc/framing.h"
#include "ipc/message_codecs.h"
#include "platform/local_socket.h"
#include "platform/private_folder.h"
#include "server/answers_in_flight.h"
#include "server/connection.h"
#include "server/connection_watch.h"
#include "server/dispatch.h"
#include "server/server.h"
#include "session/session_life.h"
#include "session/session_log.h"
#include "session/session_steps.h"
#include "store/settings_store.h"

namespace tavn {
namespace {

// Tells the watch of a frame that keeps the connection waiting part way through.
class WatchedFrames final : public FrameProgress {
 public:
  WatchedFrames(ConnectionWatch& watch, std::uint64_t id) : watch_(watch), id_(id) {}
  void begun() override { watch_.frame_begun(id_); }
  void whole() override { watch_.frame_whole(id_); }

 private:
  ConnectionWatch& watch_;
  std::uint64_t id_;
};

// The one request of a frame, or why the connection ends: the peer's end of stream (no fault of
// anyone's, so not logged) or a bad frame.
std::expected<Request, FrameError> read_request(FrameReader& frames, FrameProgress& progress) {
  auto payload = frames.next(progress);
  if (!payload) return std::unexpected(std::move(payload.error()));
  auto request = decode_request(*payload);
  if (!request) return std::unexpected(FrameError{FrameErrorKind::Json, std::move(request.error()), 0, false});
  return std::move(*request);
}

// Serves frames until the connection ends; the line that says why, when it is a fault.
std::optional<std::string> serve_frames(Connection& connection, int pipe, ConnectionWatch& watch) {
  WatchedFrames progress(watch, connection.id);
  FrameReader frames(pipe);
  for (;;) {
    auto request = read_request(frames, progress);
    if (!request) {
      if (request.error().end_of_stream) return std::nullopt;
      return fmt::format("#{} {}{}", connection.id, kFrameReadFailed, frame_error_text(request.error()));
    }
    std::optional<AnswerInFlight> answering(std::in_place);
    const bool handshaken = connection.hello_accepted;
    std::optional<Response> answer = dispatch_request(connection, *request);
    // Before the answer goes, so that a client that has it is past its Hello's limit.
    if (!handshaken && connection.hello_accepted) watch.hello_accepted(connection.id);
    if (!answer) {
      // The dispatcher ends the connection: one Ack, then the end, however the write went.
      (void)write_frame(pipe, Response{response::Ack{}});
      return std::nullopt;
    }
    if (auto written = write_frame(pipe, *answer); !written) {
      return fmt::format("#{} {}{}", connection.id, kFrameWriteFailed, frame_error_text(written.error()));
    }
    answering.reset();
    // Once the answer is out: planning the work between keys does not delay it.
    if (connection.session) look_ahead_after_answer(*connection.session);
  }
}

static_assert(kHelloTimeLimit == std::chrono::seconds(5) && kFrameTimeLimit == std::chrono::seconds(5),
              "the lines name the limits");

std::string_view server_close_text(ServerClose why) {
  switch (why) {
    case ServerClose::HelloTimedOut: return kHelloTimedOut;
    case ServerClose::FrameTimedOut: return kFrameTimedOut;
    case ServerClose::YieldedToNewClient: return kYieldedToNewClient;
  }
  return kHelloTimedOut;
}

}  // namespace

void serve_connection(std::uint64_t id, std::shared_ptr<ServiceContext> context, UniqueFd pipe, bool disconnect,
                      ConnectionWatch& watch) {
  LogSink& log = service_log(*context);
  // Control and takeovers are for this user's own programs only: the kernel says who connected.
  auto peer = socket_peer(pipe.get());
  if (!peer || peer->uid != current_user_id()) {
    (void)watch.leave(id);
    log.write(LogLevel::Warn, fmt::format("#{} {}", id, kPeerNotThisUser));
    close_pipe_handle(std::move(pipe), disconnect);
    return;
  }
  Connection connection;
  connection.id = id;
  connection.peer = PeerCredentials{peer->pid, peer->uid};
  connection.session = create_input_session(context, id);
  if (context->settings) connection.bo_layout_seen = current_settings(*context->settings)->bo_layout;
  context.reset();  // the session holds the connection's reference from here on

  const std::optional<std::string> fault = serve_frames(connection, pipe.get(), watch);
  // A read or write that the watch's closing cut short is no fault of its own.
  if (const std::optional<ServerClose> closed = watch.leave(id)) {
    log.write(LogLevel::Warn, fmt::format("#{} {}", id, server_close_text(*closed)));
  } else if (fault) {
    log.write(LogLevel::Warn, *fault);
  }

  teardown_input_session(*connection.session);
  connection.session.reset();
  close_pipe_handle(std::move(pipe), disconnect);
}

}  // namespace tavn
