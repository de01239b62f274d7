#include "server/conn.h"

#include <fmt/format.h>

#include <optional>
#include <utility>

#include "ipc/framing.h"
#include "ipc/message_codecs.h"
#include "platform/local_socket.h"
#include "platform/private_folder.h"
#include "server/connection.h"
#include "server/dispatch.h"
#include "server/server.h"
#include "session/session_life.h"
#include "session/session_log.h"
#include "store/settings_store.h"

namespace tavn {
namespace {

// The one request of a frame, or why the connection ends: the peer's end of stream (no fault of
// anyone's, so not logged) or a bad frame.
std::expected<Request, FrameError> read_request(int pipe) {
  auto payload = read_frame_payload(pipe);
  if (!payload) return std::unexpected(std::move(payload.error()));
  auto request = decode_request(*payload);
  if (!request) return std::unexpected(FrameError{FrameErrorKind::Json, std::move(request.error()), 0, false});
  return std::move(*request);
}

void serve_frames(Connection& connection, int pipe, LogSink& log) {
  for (;;) {
    auto request = read_request(pipe);
    if (!request) {
      if (!request.error().end_of_stream) {
        log.write(LogLevel::Warn, fmt::format("#{} {}{}", connection.id, kFrameReadFailed,
                                              frame_error_text(request.error())));
      }
      return;
    }
    std::optional<Response> answer = dispatch_request(connection, *request);
    if (!answer) {
      // The dispatcher ends the connection: one Ack, then the end, however the write went.
      (void)write_frame(pipe, Response{response::Ack{}});
      return;
    }
    if (auto written = write_frame(pipe, *answer); !written) {
      log.write(LogLevel::Warn,
                fmt::format("#{} {}{}", connection.id, kFrameWriteFailed, frame_error_text(written.error())));
      return;
    }
  }
}

}  // namespace

void serve_connection(std::uint64_t id, std::shared_ptr<ServiceContext> context, UniqueFd pipe, bool disconnect) {
  LogSink& log = service_log(*context);
  // Control and takeovers are for this user's own programs only: the kernel says who connected.
  auto peer = socket_peer(pipe.get());
  if (!peer || peer->uid != current_user_id()) {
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

  serve_frames(connection, pipe.get(), log);

  teardown_input_session(*connection.session);
  connection.session.reset();
  close_pipe_handle(std::move(pipe), disconnect);
}

}  // namespace tavn
