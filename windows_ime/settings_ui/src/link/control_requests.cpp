#include "link/control_requests.h"

#include <utility>

#include "link/connect_failure_text.h"
#include "link/reply_dump.h"
#include "log/service_log.h"

namespace tavn::settings_link {
namespace {

constexpr std::string_view kPackUnloadedKey = "msg.ctl.pack_unloaded";
constexpr std::string_view kBadReplyKey = "msg.ctl.bad_reply";
constexpr std::string_view kUnexpectedReplyLine = "控制面应答异常：";

// Which confirmations count as the service's yes: every dictionary action answers a ControlAck,
// the writing tool may answer either record.
enum class Confirmation { ack_only, ack_or_result };

// The service's yes, its own refusal text, or the bad-reply text after the reply went to the log.
std::expected<void, std::string> judge_reply(const Response& reply, Confirmation accepted, LogSink& log) {
  if (const auto* ack = std::get_if<response::ControlAck>(&reply)) {
    if (ack->ok) return {};
    return std::unexpected(ack->message);
  }
  if (const auto* result = std::get_if<response::ControlResult>(&reply);
      result != nullptr && accepted == Confirmation::ack_or_result) {
    if (result->ok) return {};
    return std::unexpected(result->message);
  }
  log.write(LogLevel::Warn, std::string(kUnexpectedReplyLine) + reply_debug_dump(reply));
  return std::unexpected(control_message(kBadReplyKey));
}

std::expected<void, std::string> send_action(const std::filesystem::path& pipe, ControlAction action,
                                             Confirmation accepted, const ControlLink& link) {
  ControlOutcome outcome = link.connect(pipe, std::move(action), kActionReplyBound);
  if (!outcome) return std::unexpected(std::move(outcome.error().message));
  return judge_reply(*outcome, accepted, *link.log);
}

}  // namespace

const ControlLink& service_control_link() {
  static ServiceLogSink log;
  static const ControlLink link{
      [](const std::filesystem::path& pipe, ControlAction action, std::chrono::milliseconds bound) {
        return connect_service(pipe, std::move(action), bound);
      },
      &log};
  return link;
}

std::optional<ServiceStatus> request_control_status(const std::filesystem::path& pipe, const ControlLink& link) {
  // Only the status matters: connect_service has logged a failure already, and any other reply,
  // or an acknowledgement without the record, is no status.
  ControlOutcome outcome = link.connect(pipe, ControlAction{control_action::Status{}}, kStatusReplyBound);
  if (!outcome) return std::nullopt;
  auto* ack = std::get_if<response::ControlAck>(&*outcome);
  if (ack == nullptr) return std::nullopt;
  return std::move(ack->status);
}

std::expected<std::string, std::string> send_control_with_toast(const std::filesystem::path& pipe,
                                                                ControlAction action, std::string_view success_key,
                                                                const ControlLink& link) {
  if (auto sent = send_action(pipe, std::move(action), Confirmation::ack_only, link); !sent) {
    return std::unexpected(std::move(sent.error()));
  }
  return control_message(success_key);
}

std::expected<std::string, std::string> unload_language_pack(const std::filesystem::path& pipe, Language language,
                                                             const ControlLink& link) {
  return send_control_with_toast(pipe, control_action::RemovePack{std::string(language_code(language))},
                                 kPackUnloadedKey, link);
}

std::expected<void, std::string> open_writing_tool(const std::filesystem::path& pipe, const ControlLink& link) {
  return send_action(pipe, control_action::OpenWritingTool{}, Confirmation::ack_or_result, link);
}

std::optional<ServiceStatus> request_control_status(const std::filesystem::path& pipe) {
  return request_control_status(pipe, service_control_link());
}

std::expected<std::string, std::string> send_control_with_toast(const std::filesystem::path& pipe,
                                                                ControlAction action, std::string_view success_key) {
  return send_control_with_toast(pipe, std::move(action), success_key, service_control_link());
}

std::expected<std::string, std::string> unload_language_pack(const std::filesystem::path& pipe, Language language) {
  return unload_language_pack(pipe, language, service_control_link());
}

std::expected<void, std::string> open_writing_tool(const std::filesystem::path& pipe) {
  return open_writing_tool(pipe, service_control_link());
}

}  // namespace tavn::settings_link
