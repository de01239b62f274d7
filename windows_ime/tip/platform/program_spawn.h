// SPDX-License-Identifier: Apache-2.0
#pragma once
// Starting another program of the product (the settings program) by its argument vector, never
// through a shell. Tests put a recorder in its place.
#include <functional>
#include <string>
#include <vector>

namespace tavn::tip {

using ProgramSpawner = std::function<bool(const std::vector<std::string>& arguments)>;

// arguments[0] is the program; it is not waited for. False when it could not be started.
bool spawn_program(const std::vector<std::string>& arguments);

// Replaces the real start for the process (tests); an empty spawner restores it.
void set_program_spawner(ProgramSpawner spawner);

}  // namespace tavn::tip
