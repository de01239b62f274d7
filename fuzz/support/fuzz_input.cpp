// SPDX-License-Identifier: Apache-2.0
#include "support/fuzz_input.h"

namespace tavn::fuzz {

// The parts are views into the input, so its bytes must outlive them. For example, "a|b|c" split
// at "|" into 2 parts gives "a" and "b|c".
std::vector<std::string_view> split_input(std::string_view input, std::string_view separator, std::size_t parts) {
  std::vector<std::string_view> out;
  while (out.size() + 1 < parts) {
    const std::size_t at = input.find(separator);
    if (at == std::string_view::npos) break;
    out.push_back(input.substr(0, at));
    input.remove_prefix(at + separator.size());
  }
  // Runs even when nothing is left, so the result has at least one part, possibly empty.
  out.push_back(input);
  return out;
}

// Removes what is in the folder but not the folder itself, so path() stays usable.
void ScratchDir::clear() {
  for (const auto& entry : std::filesystem::directory_iterator(path())) std::filesystem::remove_all(entry.path());
}

std::filesystem::path ScratchDir::write(const std::string& name, std::span<const std::uint8_t> bytes) {
  // Comes first so that a reader finds no file from an earlier input.
  clear();
  const auto file = path() / name;
  testdata::write_file(file, {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
  return file;
}

}  // namespace tavn::fuzz
