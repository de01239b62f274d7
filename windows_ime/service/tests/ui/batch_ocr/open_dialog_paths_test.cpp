// SPDX-License-Identifier: Apache-2.0
// Reading the open dialog's buffer: one file, or a folder and the names chosen in it.
#include "ui/batch_ocr/open_dialog_paths.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavn {
namespace {

// The units must fit in the capacity, as the copy does not check. The zeros left behind them end
// the last name and form the empty string that closes the list.
std::vector<char16_t> buffer_of(std::u16string_view units, std::size_t capacity = 64) {
  std::vector<char16_t> buffer(capacity, u'\0');
  std::copy(units.begin(), units.end(), buffer.begin());
  return buffer;
}

struct BufferCase {
  const char* name;
  std::u16string units;  // what the dialog wrote; the rest of the buffer is zero
  std::vector<std::string> paths;
};
// Keeps failure output to the case's name.
void PrintTo(const BufferCase& c, std::ostream* os) { *os << c.name; }

class OpenDialogPaths : public ::testing::TestWithParam<BufferCase> {};

TEST_P(OpenDialogPaths, AreTheChosenFilesInTheDialogsOrder) {
  const BufferCase& c = GetParam();
  std::vector<std::string> got;
  for (const auto& path : open_dialog_paths(buffer_of(c.units))) got.push_back(path.string());
  EXPECT_EQ(got, c.paths);
}

// Texts with zeros inside pass their length, since a bare literal would stop at the first zero:
// "/docs", "c.png", "a.pdf" and "b.tif" have 20 units, plus 3 separators makes 23. A first string
// with nothing after it is a whole path; with names after it, it is their folder.
INSTANTIATE_TEST_SUITE_P(
    Buffers, OpenDialogPaths,
    ::testing::Values(
        BufferCase{"OneFileIsOnePath", u"/docs/scan.pdf", {"/docs/scan.pdf"}},
        BufferCase{"ThreeFilesInAFolderAreJoinedToIt", std::u16string(u"/docs\0c.png\0a.pdf\0b.tif", 23),
                   {"/docs/c.png", "/docs/a.pdf", "/docs/b.tif"}},
        BufferCase{"NamesAfterTheEmptyStringAreNotRead", std::u16string(u"/docs\0a.pdf\0\0stale.png", 22),
                   {"/docs/a.pdf"}},
        BufferCase{"NonAsciiNamesBecomeUtf8", std::u16string(u"/文档\0页.png", 9), {"/文档/页.png"}},
        BufferCase{"AnEmptyBufferChoosesNothing", u"", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// No zero appears anywhere in this buffer, so the reader has to stop at the vector's size.
// buffer_of cannot make this case with its default capacity, because it pads.
TEST(OpenDialogPathsEnd, ABufferFullToItsLastUnitEndsThere) {
  const std::u16string units = u"/d/a.pdf";
  const std::vector<char16_t> full(units.begin(), units.end());
  const auto paths = open_dialog_paths(full);
  ASSERT_EQ(paths.size(), 1U);
  EXPECT_EQ(paths[0].string(), "/d/a.pdf");
}

}  // namespace
}  // namespace tavn
