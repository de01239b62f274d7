// SPDX-License-Identifier: Apache-2.0
#pragma once
// Which loaded file (the program or a shared library) holds an address: for a library that keeps
// its data beside itself.
#include <filesystem>

namespace tavn {

// The path the file was loaded by, or empty when no loaded file holds the address.
std::filesystem::path loaded_file_of(const void* address);

}  // namespace tavn
