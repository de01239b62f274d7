// SPDX-License-Identifier: Apache-2.0
#include "voice/asr_stream.h"

#include <fmt/format.h>

#include <type_traits>
#include <utility>
#include <variant>

#include "crash_report/crash_queue.h"
#include "log/service_log.h"
#include "net/api_agent.h"
#include "net/ws_url.h"
#include "platform/io_error_reason.h"
#include "platform/websocket_client.h"
#include "store/settings_store.h"
#include "text_catalog/ui_strings.h"
#include "voice/asr_messages.h"

namespace tavn {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::string_view kRecordKind = "error";

ApiError generic_failure(std::string text) { return ApiError{ApiError::Kind::InvalidResponse, std::move(text), 0}; }

// A transport failure: the log keeps where and why, the user is told the network failed.
ApiError transport_failure(const AsrStreamEnv& env, std::string_view stage, std::string_view reason) {
  std::string line = fmt::format(fmt::runtime(kAsrTransportLine), stage, reason);
  if (env.log != nullptr) env.log->write(LogLevel::Warn, line);
  return ApiError{ApiError::Kind::Network, std::move(line), 0};
}

ApiError open_failure(const WebSocketFailure& failure, const AsrStreamEnv& env) {
  if (failure.kind == WebSocketFailure::Kind::Network) return transport_failure(env, failure.stage, failure.reason);
  if (failure.stage == "server_name") return generic_failure(std::string(kAsrBadHost));
  return generic_failure(fmt::format(fmt::runtime(kAsrBadHandshake), failure.reason));
}

std::expected<WebSocketConnection, ApiError> open_stream(const AsrStreamRequest& request, const AsrStreamEnv& env) {
  auto url = asr_stream_url(request.api_base);
  if (!url) return std::unexpected(std::move(url.error()));
  auto endpoint = parse_api_url(*url);
  if (!endpoint) return std::unexpected(generic_failure(std::move(endpoint.error())));

  WebSocketOptions options;
  options.host_with_port = false;
  options.headers.emplace_back(std::string(kUiLanguageHeader), env.ui_language());
  if (request.token && !request.token->empty()) options.headers.emplace_back("Authorization", "Bearer " + *request.token);
  options.extra_roots = env.extra_roots;
  options.connect_limit = env.connect_limit;
  options.write_limit = env.send_limit;
  auto opened = WebSocketConnection::open(
      WebSocketAddress{endpoint->host, endpoint->port, ws_address_target(*url), url->starts_with("wss://")}, options);
  if (!opened) return std::unexpected(open_failure(opened.error(), env));
  return std::move(*opened);
}

// How the streaming loop left: normally (the server ended, a cancel, a close) or with an error.
using StreamEnd = std::expected<void, ApiError>;

// The streaming loop of one open connection. Its connection and its hook on the channel live as
// long as it does; the channel itself is the caller's to drop.
class StreamLoop {
 public:
  StreamLoop(WebSocketConnection& connection, AsrReceiver& audio, AsrSink& sink, const AsrStreamEnv& env)
      : connection_(connection), audio_(audio), sink_(sink), env_(env) {
    // A chunk that arrives while the loop waits for the server is sent without waiting out the read.
    audio_.on_arrival([this] { connection_.wake_read(); });
  }
  ~StreamLoop() { audio_.on_arrival(nullptr); }
  StreamLoop(const StreamLoop&) = delete;
  StreamLoop& operator=(const StreamLoop&) = delete;

  StreamEnd run() {
    for (;;) {
      AsrPass pass;
      std::optional<StreamEnd> end = run_pass(pass);
      if (env_.trace) env_.trace(pass);
      if (end) return std::move(*end);
    }
  }

 private:
  std::optional<StreamEnd> run_pass(AsrPass& pass) {
    std::optional<StreamEnd> end = ended_ ? drain_after_end() : take_inputs(pass);
    if (end) return end;
    // A server that never answers the end message would hold the thread and the socket forever.
    if (ended_ && env_.clock() - ended_at_ >= env_.ended_limit) {
      return std::unexpected(transport_failure(env_, "receive", io_error_reason_without_code("TimedOut")));
    }
    if (!backlog_) restore_read_wait();
    backlog_ = false;
    pass.read_wait = read_wait_;
    return read_answer();
  }

  std::optional<StreamEnd> send(const std::string& text) {
    auto sent = connection_.send_text(text);
    if (!sent) return std::unexpected(transport_failure(env_, "send", sent.error()));
    return std::nullopt;
  }

  std::optional<StreamEnd> send_end(AsrPass& pass) {
    ended_ = true;
    ended_at_ = env_.clock();
    pass.end_sent = true;
    return send(asr_end_frame());
  }

  StreamEnd cancel() {
    connection_.close();
    return {};
  }

  // Up to kAsrChunksPerPass inputs; a full batch leaves the short read wait in place so that the
  // server's answers are looked at between batches of a backlog without slowing it down.
  std::optional<StreamEnd> take_inputs(AsrPass& pass) {
    for (;;) {
      AsrPoll taken = audio_.poll();
      if (!taken.input) return taken.senders_gone ? send_end(pass) : std::nullopt;
      if (std::holds_alternative<AsrCancel>(*taken.input)) return cancel();
      if (std::holds_alternative<AsrFinish>(*taken.input)) return send_end(pass);
      if (auto failed = send(asr_audio_frame(std::get<AsrAudio>(*taken.input).bytes))) return failed;
      if (++pass.audio_sent == kAsrChunksPerPass) {
        if (!short_poll_) {
          read_wait_ = kAsrBacklogReadWait;
          short_poll_ = true;
        }
        backlog_ = true;
        return std::nullopt;
      }
    }
  }

  // After the end message: audio and a second finish are dropped, a cancel still closes.
  std::optional<StreamEnd> drain_after_end() {
    while (std::optional<AsrInput> input = audio_.try_receive()) {
      if (std::holds_alternative<AsrCancel>(*input)) return cancel();
    }
    return std::nullopt;
  }

  void restore_read_wait() {
    if (!short_poll_) return;
    read_wait_ = kAsrReadWait;
    short_poll_ = false;
  }

  std::optional<StreamEnd> read_answer() {
    WebSocketRead read = connection_.read_message(read_wait_);
    switch (read.kind) {
      case WebSocketRead::Kind::Text: return dispatch(asr_result(read.data));
      case WebSocketRead::Kind::Binary:
      case WebSocketRead::Kind::TimedOut: return std::nullopt;
      case WebSocketRead::Kind::Closed: return StreamEnd{};
      case WebSocketRead::Kind::Failed: return std::unexpected(transport_failure(env_, "receive", read.data));
    }
    return std::nullopt;
  }

  std::optional<StreamEnd> dispatch(const AsrEvent& event) {
    return std::visit(
        [this](const auto& e) -> std::optional<StreamEnd> {
          using E = std::decay_t<decltype(e)>;
          if constexpr (std::is_same_v<E, AsrPartial>) {
            sink_.on_partial(e.text);
          } else if constexpr (std::is_same_v<E, AsrFinal>) {
            sink_.on_final(e.text);
          } else if constexpr (std::is_same_v<E, AsrEnded>) {
            sink_.on_final(e.text);
            return cancel();
          } else if constexpr (std::is_same_v<E, AsrEndedEmpty>) {
            return cancel();
          } else if constexpr (std::is_same_v<E, AsrError>) {
            if (env_.error_record) env_.error_record(kRecordKind, std::string(kAsrRecordSummary), fmt::format("code={}", e.code));
            sink_.on_error(e.message);
            return cancel();
          }
          return std::nullopt;
        },
        event);
  }

  WebSocketConnection& connection_;
  AsrReceiver& audio_;
  AsrSink& sink_;
  const AsrStreamEnv& env_;
  bool ended_ = false;
  Clock::time_point ended_at_{};
  bool short_poll_ = false;
  // The pass sent a full batch: its read keeps the short wait.
  bool backlog_ = false;
  std::chrono::milliseconds read_wait_ = kAsrReadWait;
};

StreamEnd run_stream(AsrReceiver& audio, const AsrStreamRequest& request, AsrSink& sink, const AsrStreamEnv& env) {
  auto opened = open_stream(request, env);
  if (!opened) return std::unexpected(std::move(opened.error()));
  WebSocketConnection& connection = *opened;
  if (auto sent = connection.send_text(asr_start_frame(request.language)); !sent) {
    return std::unexpected(transport_failure(env, "send", sent.error()));
  }
  return StreamLoop(connection, audio, sink, env).run();
}

}  // namespace

std::expected<std::string, ApiError> asr_stream_url(std::string_view api_base) {
  auto base = ws_api_base(api_base);
  if (!base) return std::unexpected(generic_failure(std::move(base.error())));
  return *base + std::string(kAsrPath);
}

AsrStreamEnv system_asr_stream_env() {
  static ServiceLogSink log;
  AsrStreamEnv env;
  env.offline_mode = [] { return offline_mode_switch(); };
  env.ui_language = [] { return ui_language_code(process_ui_language()); };
  env.extra_roots = api_agent_options().extra_roots;
  env.clock = [] { return Clock::now(); };
  env.log = &log;
  env.error_record = [](std::string_view kind, std::string summary, std::string detail) {
    queue_crash_record(kind, std::move(summary), std::move(detail));
  };
  return env;
}

void asr_stream(AsrReceiver audio, AsrStreamRequest request, std::shared_ptr<AsrSink> sink, const AsrStreamEnv& env) {
  if (env.offline_mode && env.offline_mode()) {
    // Nothing was taken from the channel; it goes with this frame.
    sink->on_error(net_error_text(ApiError{ApiError::Kind::OfflineMode, {}, 0}));
    sink->on_finished();
    return;
  }
  StreamEnd end;
  {
    // The channel goes before the sink hears the end: a capture still sending stops at once.
    AsrReceiver owned = std::move(audio);
    end = run_stream(owned, request, *sink, env);
  }
  if (!end) {
    if (env.error_record) env.error_record(kRecordKind, std::string(kAsrRecordSummary), "code=0");
    sink->on_error(net_error_text(end.error()));
  }
  sink->on_finished();
}

}  // namespace tavn
