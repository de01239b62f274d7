#pragma once
// Starting another program without waiting for it: posix_spawn with an argument vector, never a
// shell, so no argument can change what runs. Children that have ended are reaped at the next
// start, so none lingers for long and none is waited for.
#include <expected>
#include <filesystem>
#include <string>
#include <vector>

namespace tavn {

// The program gets arguments[i] as its argv[i + 1]. The failure is the errno of the start (a
// missing or not executable program included).
std::expected<void, int> launch_detached(const std::filesystem::path& program, const std::vector<std::string>& arguments);

}  // namespace tavn
