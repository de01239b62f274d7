// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the fuzz targets share: the input as text or bytes, a split of one input into several
// parts, and a scratch folder for readers that take a path.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "temp_dir/temp_dir.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace tavn::fuzz {

// A broken rule names itself before the abort, so a finding says what it found.
[[noreturn]] inline void rule_broken(const char* file, int line, const char* rule) {
  std::fprintf(stderr, "%s:%d: does not hold: %s\n", file, line, rule);
  std::abort();
}

inline std::string_view as_text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

inline std::span<const std::uint8_t> as_bytes(const std::uint8_t* data, std::size_t size) { return {data, size}; }

// A scroll position from one byte: most bytes count units, the top five are the values a broken
// caller could give (not a number, both infinities, a negative and a huge offset).
inline float scroll_byte(std::uint8_t byte, float unit) {
  switch (byte) {
    case 0xFF: return std::numeric_limits<float>::quiet_NaN();
    case 0xFE: return std::numeric_limits<float>::infinity();
    case 0xFD: return -std::numeric_limits<float>::infinity();
    case 0xFC: return -50.0F;
    case 0xFB: return 1e30F;
    default: return static_cast<float>(byte) * unit;
  }
}

// Splits the input at each occurrence of the separator, into at most `parts` parts (the last one
// keeps the rest), so one input can drive a call with several texts.
std::vector<std::string_view> split_input(std::string_view input, std::string_view separator, std::size_t parts);

// A folder of this process, emptied for each input: readers of files get real files.
class ScratchDir {
 public:
  const std::filesystem::path& path() const { return dir_.path(); }
  // Empties the folder and writes one file in it.
  std::filesystem::path write(const std::string& name, std::span<const std::uint8_t> bytes);
  void clear();

 private:
  testdata::TempDir dir_;
};

}  // namespace tavn::fuzz

#define CHECK(rule) ((rule) ? (void)0 : ::tavn::fuzz::rule_broken(__FILE__, __LINE__, #rule))
