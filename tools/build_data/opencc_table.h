// SPDX-License-Identifier: Apache-2.0
#pragma once
// OpenCC's conversion tables in the text form opencc_dict writes, and conversion with them.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace tavn::builddata {

// Key -> its first candidate, OpenCC's default.
using OpenccTable = std::map<std::string, std::string, std::less<>>;

// Reads "key<TAB>candidate candidate ..." lines into `table`, a later line replacing an earlier one
// of the same key; lines without a key or a candidate are skipped. Throws std::runtime_error when
// the file cannot be read.
void read_opencc_table(const std::filesystem::path& path, OpenccTable& table);

// Converts text with a phrase table and a character table: at each position the longest phrase
// that starts there, else the character's entry, else the character itself.
class OpenccConverter {
 public:
  OpenccConverter(OpenccTable phrases, OpenccTable characters);
  std::string convert(std::string_view text) const;

 private:
  OpenccTable phrases_;
  OpenccTable characters_;
  std::size_t longest_phrase_ = 0;  // in bytes
};

}  // namespace tavn::builddata
