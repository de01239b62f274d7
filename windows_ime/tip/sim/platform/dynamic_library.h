// SPDX-License-Identifier: Apache-2.0
#pragma once
// Loading a module as an application's framework does: the system's dynamic loader, by path,
// with every symbol bound at once and nothing of the module shared with later loads.
#include <expected>
#include <filesystem>
#include <string>

namespace tavn::sim {

// The loader's handle, or its error text.
std::expected<void*, std::string> open_dynamic_library(const std::filesystem::path& path);
// The exported symbol's address; null when the module has none.
void* dynamic_symbol(void* library, const char* name);
void close_dynamic_library(void* library);

}  // namespace tavn::sim
