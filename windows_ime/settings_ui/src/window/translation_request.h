#pragma once
// A new request of the translate page: results of the requests before it become stale.
#include <cstdint>

namespace tavn::settings_window {

// Takes the window state itself: the caller must not hold it. The new translation generation, or
// 0 without a window state.
std::uint64_t begin_translation_request();

}  // namespace tavn::settings_window
