#pragma once
// The settings program's small senders over connect_service: the service status, an action
// answered with a short confirmation, the unloading of a language's pack, and the writing tool.
#include <chrono>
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

// The ServiceStatus of the ControlAck to Status, or nothing on any failure or other reply.
std::optional<ServiceStatus> request_control_status(const std::filesystem::path& pipe);

// The catalog text of success_key when the service acknowledges the action, else the text to show.
std::expected<std::string, std::string> send_control_with_toast(const std::filesystem::path& pipe,
                                                                ControlAction action, std::string_view success_key);

// RemovePack with the language's code, confirmed with msg.ctl.pack_unloaded.
std::expected<std::string, std::string> unload_language_pack(const std::filesystem::path& pipe, Language language);

// OpenWritingTool; the failure is the text to show (and log).
std::expected<void, std::string> open_writing_tool(const std::filesystem::path& pipe);

std::optional<ServiceStatus> request_control_status(const std::filesystem::path& pipe, const ControlLink& link);
std::expected<std::string, std::string> send_control_with_toast(const std::filesystem::path& pipe,
                                                                ControlAction action, std::string_view success_key,
                                                                const ControlLink& link);
std::expected<std::string, std::string> unload_language_pack(const std::filesystem::path& pipe, Language language,
                                                             const ControlLink& link);
std::expected<void, std::string> open_writing_tool(const std::filesystem::path& pipe, const ControlLink& link);

}  // namespace tavn::settings_link
