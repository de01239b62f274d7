#pragma once
// Reading a whole file that the program ships beside itself (fonts, backdrop pictures).
#include <cstdint>
#include <filesystem>
#include <vector>

#include "ime_core/base/result.h"

namespace tavn {

// The whole file; the failure is "<OS text> (os error <n>)".
Result<std::vector<std::uint8_t>> read_whole_file(const std::filesystem::path& path);

}  // namespace tavn
