// SPDX-License-Identifier: Apache-2.0
#pragma once
// The built TavnTip.so, loaded as the simulated host loads a text service.
#include <expected>
#include <filesystem>

#include "sim/module_loader.h"

namespace tavn::tip::testing {

inline std::expected<sim::TextServiceModule, sim::LoadError> open_built_module(
    const std::filesystem::path& path = TAVN_TIP_MODULE) {
  return sim::TextServiceModule::open(path);
}

}  // namespace tavn::tip::testing
