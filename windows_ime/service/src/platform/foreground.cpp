#include "platform/foreground.h"

namespace tavn {

std::optional<std::string> foreground_process_image() { return std::nullopt; }

std::optional<int> user_notification_state() { return std::nullopt; }

std::optional<std::uint64_t> foreground_focus_window() { return std::nullopt; }

}  // namespace tavn
