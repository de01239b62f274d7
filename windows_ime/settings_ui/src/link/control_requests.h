// SPDX-License-Identifier: Apache-2.0
#pragma once
// The settings program's small senders over connect_service: the service status, an action
// answered with a short confirmation, the unloading of a language's pack, and the writing tool;
// and the wait a conversation held on the window's thread is allowed.
#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "ipc/messages.h"
#include "language/language.h"
#include "link/service_connection.h"
#include "log/log_sink.h"

namespace tavn::settings_link {

// What the senders talk through: the conversation with the service and the log their WARN lines
// go to. The plain overloads use connect_service and the process's log; tests put fakes here.
struct ControlLink {
  std::function<ControlOutcome(const std::filesystem::path&, ControlAction, std::chrono::milliseconds)> connect;
  LogSink* log = nullptr;
};
const ControlLink& service_control_link();

// Where a conversation is held from. A job's thread waits for the reply as long as an action may
// run; the window's thread waits kWindowThreadReplyBound at most, for the HelloAck and for the
// reply each, so that a service that accepted and then hangs cannot freeze the window: such a
// request fails with msg.ctl.timeout.
enum class ReplyWait : std::uint8_t { job, window_thread };
inline constexpr std::chrono::milliseconds kWindowThreadReplyBound{3000};

// One conversation with the action; a failure's message is the text to show.
ControlOutcome converse(const ControlLink& link, const std::filesystem::path& pipe, ControlAction action,
                        ReplyWait wait);

// "控制面应答异常：" and the reply's debugging form, at WARN.
void log_unexpected_reply(LogSink& log, const Response& reply);

// The ServiceStatus of the ControlAck to Status, or nothing on any failure or other reply.
std::optional<ServiceStatus> request_control_status(const std::filesystem::path& pipe);

// The catalog text of success_key when the service acknowledges the action, else the text to show.
std::expected<std::string, std::string> send_control_with_toast(const std::filesystem::path& pipe,
                                                                ControlAction action, std::string_view success_key,
                                                                ReplyWait wait = ReplyWait::job);

// RemovePack with the language's code, confirmed with msg.ctl.pack_unloaded.
std::expected<std::string, std::string> unload_language_pack(const std::filesystem::path& pipe, Language language);

// The service's plain yes to the action: success on a ControlAck with ok (its message unused),
// the ack's message when it refuses, msg.ctl.bad_reply for any other reply (not logged).
std::expected<void, std::string> control_ack_request(const std::filesystem::path& pipe, ControlAction action,
                                                     const ControlLink& link, ReplyWait wait = ReplyWait::job);

// OpenWritingTool as control_ack_request sends it; the failure is the text to show.
std::expected<void, std::string> open_writing_tool(const std::filesystem::path& pipe);

std::optional<ServiceStatus> request_control_status(const std::filesystem::path& pipe, const ControlLink& link);
std::expected<std::string, std::string> send_control_with_toast(const std::filesystem::path& pipe,
                                                                ControlAction action, std::string_view success_key,
                                                                const ControlLink& link,
                                                                ReplyWait wait = ReplyWait::job);
std::expected<std::string, std::string> unload_language_pack(const std::filesystem::path& pipe, Language language,
                                                             const ControlLink& link);
std::expected<void, std::string> open_writing_tool(const std::filesystem::path& pipe, const ControlLink& link);

}  // namespace tavn::settings_link
