// SPDX-License-Identifier: Apache-2.0
#pragma once
// Where the registry says a class's in-process server is: the default value of
// HKCR\CLSID\{clsid}\InprocServer32, the per-user classes first.
#include <expected>
#include <filesystem>

#include "sim/module_loader.h"

namespace tavn::sim {

// NotRegistered (with the key's path as detail) when the key or its default value is missing or
// empty.
std::expected<std::filesystem::path, LoadError> registered_server_path(const CLSID& clsid);

}  // namespace tavn::sim
