// SPDX-License-Identifier: Apache-2.0
#pragma once
// Where a stand-in library lies (its script and records are kept beside it), and the record of
// each library's loading: one line per library, so a test can tell what was opened.
#include <filesystem>
#include <fstream>
#include <string_view>

#include "ime_core/platform/loaded_file.h"

namespace standin {

inline std::filesystem::path folder_of(const void* address) { return tavn::loaded_file_of(address).parent_path(); }

inline void record_load(const void* address, std::string_view library) {
  std::ofstream(folder_of(address) / "standin-kit-loads.txt", std::ios::binary | std::ios::app) << library << '\n';
}

}  // namespace standin
