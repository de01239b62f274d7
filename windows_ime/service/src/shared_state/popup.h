#pragma once
// The HUD line or notice of the UI host: shown for a while, then cleared unless a newer one took
// its place.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "shared_state/ui_handle.h"

namespace tavn {

inline constexpr std::chrono::seconds kNoticeSeconds{3};
// The language HUD and "voice.cancelled": 1 s and 200,000,000 ns.
inline constexpr std::chrono::nanoseconds kShortHudDuration{1'200'000'000};

// Makes the popup current with a new serial and its duration, and asks for a repaint; a short-lived thread clears
// it after the duration when its serial is still current, and asks for a repaint again.
void show_timed_popup(const std::shared_ptr<UiHandle>& ui, Popup popup, std::uint64_t seconds,
                      std::uint32_t nanoseconds);

// A notice of the given text, 3 s unless told otherwise.
void show_timed_notice(const std::shared_ptr<UiHandle>& ui, std::string text, std::uint64_t seconds = 3,
                       std::uint32_t nanoseconds = 0);

}  // namespace tavn
