// SPDX-License-Identifier: Apache-2.0
#pragma once
// One file the package unpacker wrote, as the manifest's install record counts it.
#include <cstdint>
#include <string>

namespace tavn {

struct UnpackedEntry {
  std::string path;  // normalised, '/' separators, below the package folder
  std::uint64_t size = 0;  // as the archive listed it
  bool operator==(const UnpackedEntry&) const = default;
};

}  // namespace tavn
