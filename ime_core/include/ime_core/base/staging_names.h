// SPDX-License-Identifier: Apache-2.0
#pragma once
// The process id that staging files carry in their names, so that a later start can tell the
// leftovers of a process that has ended from the files of one that is still writing them.
#include <cstdint>
#include <optional>
#include <string_view>

namespace tavn {

// A pid as a name writes it: 1 to 18 decimal digits, no sign, no leading zero.
std::optional<std::int64_t> staging_pid(std::string_view digits);

// The pid of a numbered staging file "<prefix><pid>-<n>.tmp" (n in decimal); nothing for a name of
// another form.
std::optional<std::int64_t> numbered_staging_pid(std::string_view name, std::string_view prefix);

}  // namespace tavn
