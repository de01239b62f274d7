// SPDX-License-Identifier: Apache-2.0
#pragma once
// Ids of new phrases: "p_" and twelve characters of a base-32 alphabet, different for every call
// of the process, from any thread, even within one tick of the clock.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tavn::settings_shell {

inline constexpr std::string_view kPhraseIdAlphabet = "abcdefghijklmnopqrstuvwxyz234567";
inline constexpr std::size_t kPhraseIdLength = 14;

// The wall time in 100-nanosecond units since 1970, negative before it.
using WallClock = std::function<std::int64_t()>;

// The time mixed into an id: nanoseconds since 1970, wrapping past 64 bits; a clock before 1970
// gives the fixed 0x12345678, so a wrongly set clock still makes ids.
std::uint64_t phrase_id_time(std::int64_t ticks_100ns);

// A new id from the process-wide counter and the clock's time.
std::string new_phrase_id(const WallClock& clock);
// The same with the system's wall clock.
std::string new_phrase_id();

}  // namespace tavn::settings_shell
