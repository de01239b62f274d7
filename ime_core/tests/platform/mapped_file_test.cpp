// SPDX-License-Identifier: Apache-2.0
#include "ime_core/platform/mapped_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include "temp_dir/temp_dir_test.h"

namespace tavn {
namespace {

// The kB of the mapping holding the address that count against the process now.
std::uint64_t resident_kb(const void* at) {
  std::ifstream smaps("/proc/self/smaps");
  const auto address = reinterpret_cast<std::uintptr_t>(at);
  bool inside = false;
  for (std::string line; std::getline(smaps, line);) {
    std::uintptr_t start = 0;
    std::uintptr_t end = 0;
    char dash = 0;
    std::istringstream range(line);
    // Only a mapping's header line, such as "7f00-8f00 r--p", reads as hex, dash, hex. It decides
    // whether the field lines below it belong to the address; the end is exclusive.
    if (range >> std::hex >> start >> dash >> end && dash == '-') {
      inside = start <= address && address < end;
    } else if (inside && line.starts_with("Rss:")) {
      // For "Rss:    4096 kB" the number parser skips the blanks and stops at the unit, giving
      // 4096.
      return std::stoull(line.substr(4));
    }
  }
  ADD_FAILURE() << "no mapping holds the address";
  return 0;
}

class MappedFileTest : public testdata::TempDirTest {};

TEST_F(MappedFileTest, ReleasedPagesStopCountingAndReadBackTheSameBytes) {
  std::string content(4 << 20, '\0');
  // The pattern differs from page to page: byte 4096 is 4192 cut to 8 bits, which is 96. The sum
  // over the page starts below is therefore not zero.
  for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>((i * 131) >> 7);
  testdata::write_file(dir_ / "table", content);
  auto mapped = MappedFile::open(dir_ / "table");
  ASSERT_TRUE(mapped.has_value()) << mapped.error().message();
  const ByteSpan bytes = mapped->bytes();
  ASSERT_EQ(bytes.size(), content.size());
  // A check that reads the whole file.
  std::uint64_t sum = 0;
  // One byte per 4096 is enough to bring each page into memory.
  for (std::size_t i = 0; i < bytes.size(); i += 4096) sum += bytes[i];
  EXPECT_GT(sum, 0u);
  // The 4 MiB file is 4096 kB, so this leaves a small margin.
  EXPECT_GE(resident_kb(bytes.data()), 4000u);

  mapped->release_resident();
  EXPECT_LT(resident_kb(bytes.data()), 1024u);
  // Reading brings the pages back in from the file, so this must come after the resident size is
  // checked.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()), content);
}

}  // namespace
}  // namespace tavn
