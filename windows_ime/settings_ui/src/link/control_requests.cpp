// SPDX-License-Identifier: Apache-2.0
#include "link/control_requests.h"

#include <utility>

#include "link/connect_failure_text.h"
#include "link/reply_dump.h"
#include "log/service_log.h"

namespace tavn::settings_link {
namespace {

// Sends control actions to the service and turns the outcome into either a success or a text that
// can be shown. The senders that need only a yes go through send_for_ack, which holds the
// conversation with converse and has judge_ack read the reply; the status request calls the link
// directly because it reports no error text. Overloads without a link pass service_control_link()
// to their counterparts, so both forms share one path.
constexpr std::string_view kPackUnloadedKey = "msg.ctl.pack_unloaded";
constexpr std::string_view kBadReplyKey = "msg.ctl.bad_reply";
constexpr std::string_view kTimeoutKey = "msg.ctl.timeout";
constexpr std::string_view kUnexpectedReplyLine = "控制面应答异常：";

// Whether an unexpected reply goes to the log before it becomes the bad-reply text.
enum class OtherReplies { logged, quiet };

// The service's yes to an action it answers with a ControlAck, its own refusal text, or the
// bad-reply text.
std::expected<void, std::string> judge_ack(const Response& reply, OtherReplies others, LogSink& log) {
  if (const auto* ack = std::get_if<response::ControlAck>(&reply)) {
    // A refusal carries the service's own text to the caller and is not logged here, whichever
    // mode is chosen.
    if (ack->ok) return {};
    return std::unexpected(ack->message);
  }
  if (others == OtherReplies::logged) log_unexpected_reply(log, reply);
  return std::unexpected(control_message(kBadReplyKey));
}

// A conversation that fails gives its message unchanged. After one that succeeds link.log is
// dereferenced even for quiet, so a link needs a log in both modes.
std::expected<void, std::string> send_for_ack(const std::filesystem::path& pipe, ControlAction action,
                                              OtherReplies others, const ControlLink& link, ReplyWait wait) {
  ControlOutcome outcome = converse(link, pipe, std::move(action), wait);
  if (!outcome) return std::unexpected(std::move(outcome.error().message));
  return judge_ack(*outcome, others, *link.log);
}

}  // namespace

// Both statics are built on the first call and live until the program ends, so the reference may
// be kept. The link stores the log's address, which is why the log is static as well and comes
// first.
const ControlLink& service_control_link() {
  static ServiceLogSink log;
  static const ControlLink link{
      [](const std::filesystem::path& pipe, ControlAction action, std::chrono::milliseconds bound) {
        return connect_service(pipe, std::move(action), bound);
      },
      &log};
  return link;
}

// For the window's thread, only the message of a time-out is replaced; its kind and all other
// failures pass through as they came.
ControlOutcome converse(const ControlLink& link, const std::filesystem::path& pipe, ControlAction action,
                        ReplyWait wait) {
  // A job keeps the connection's own time-out text.
  if (wait == ReplyWait::job) return link.connect(pipe, std::move(action), kActionReplyBound);
  ControlOutcome outcome = link.connect(pipe, std::move(action), kWindowThreadReplyBound);
  if (!outcome && outcome.error().kind == ControlFailureKind::timed_out) {
    outcome.error().message = control_message(kTimeoutKey);
  }
  return outcome;
}

void log_unexpected_reply(LogSink& log, const Response& reply) {
  log.write(LogLevel::Warn, std::string(kUnexpectedReplyLine) + reply_debug_dump(reply));
}

std::optional<ServiceStatus> request_control_status(const std::filesystem::path& pipe, const ControlLink& link) {
  // Only the status matters: connect_service has logged a failure already, and any other reply,
  // or an acknowledgement without the record, is no status.
  ControlOutcome outcome = link.connect(pipe, ControlAction{control_action::Status{}}, kStatusReplyBound);
  if (!outcome) return std::nullopt;
  // Points into outcome and is not const, so the status can be moved out before outcome goes.
  auto* ack = std::get_if<response::ControlAck>(&*outcome);
  if (ack == nullptr) return std::nullopt;
  // The presence of the record alone decides the answer; ack->ok is not consulted.
  return std::move(ack->status);
}

// On success the ack's message is dropped for the catalog text. A reply of another type is logged
// before the caller gets the bad-reply text.
std::expected<std::string, std::string> send_control_with_toast(const std::filesystem::path& pipe,
                                                                ControlAction action, std::string_view success_key,
                                                                const ControlLink& link, ReplyWait wait) {
  if (auto sent = send_for_ack(pipe, std::move(action), OtherReplies::logged, link, wait); !sent) {
    return std::unexpected(std::move(sent.error()));
  }
  return control_message(success_key);
}

// No wait is passed, so this uses the job's long bound and belongs on a job's thread rather than
// the window's.
std::expected<std::string, std::string> unload_language_pack(const std::filesystem::path& pipe, Language language,
                                                             const ControlLink& link) {
  return send_control_with_toast(pipe, control_action::RemovePack{std::string(language_code(language))},
                                 kPackUnloadedKey, link);
}

// Differs from send_control_with_toast in that a strange reply leaves no log line and success
// carries no text.
std::expected<void, std::string> control_ack_request(const std::filesystem::path& pipe, ControlAction action,
                                                     const ControlLink& link, ReplyWait wait) {
  return send_for_ack(pipe, std::move(action), OtherReplies::quiet, link, wait);
}

// Also waits as a job does, because control_ack_request is called with its default.
std::expected<void, std::string> open_writing_tool(const std::filesystem::path& pipe, const ControlLink& link) {
  return control_ack_request(pipe, control_action::OpenWritingTool{}, link);
}

std::optional<ServiceStatus> request_control_status(const std::filesystem::path& pipe) {
  return request_control_status(pipe, service_control_link());
}

std::expected<std::string, std::string> send_control_with_toast(const std::filesystem::path& pipe,
                                                                ControlAction action, std::string_view success_key,
                                                                ReplyWait wait) {
  // The link in fourth place selects the other overload, so this does not call itself. The wait is
  // handed on, which keeps a window-thread caller on the short bound.
  return send_control_with_toast(pipe, std::move(action), success_key, service_control_link(), wait);
}

std::expected<std::string, std::string> unload_language_pack(const std::filesystem::path& pipe, Language language) {
  return unload_language_pack(pipe, language, service_control_link());
}

std::expected<void, std::string> open_writing_tool(const std::filesystem::path& pipe) {
  return open_writing_tool(pipe, service_control_link());
}

}  // namespace tavn::settings_link
