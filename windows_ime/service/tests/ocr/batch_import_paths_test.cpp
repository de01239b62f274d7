// SPDX-License-Identifier: Apache-2.0
// The paths a control client may hand the batch OCR window: told by the name alone, whether the
// file is there or not.
#include "ocr/batch_import_paths.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavn {
namespace {

namespace fs = std::filesystem;

TEST(BatchImportPaths, OnlyAbsoluteDocumentsAndImagesByTheirExtensionPass) {
  const struct {
    const char* path;
    bool accepted;
  } cases[] = {
      {"/a/b.PDF", true},
      {"/a/b.Jpeg", true},
      {"/a/b.png", true},
      {"/a/b.jpg", true},
      {"/a/b.bmp", true},
      {"/a/b.GIF", true},
      {"/a/b.tif", true},
      {"/a/b.TiFf", true},
      {"/a/archive.zip.png", true},     // the last dot counts
      {"/nowhere/missing.png", true},   // the disk is not asked
      {"b.png", false},                 // relative
      {"./b.png", false},
      {"", false},
      {"/a/.png", false},               // a hidden name has no extension
      {"/a/noext", false},
      {"/a/b.", false},                 // an empty extension
      {"/a/b.webp", false},
      {"/a/b.txt", false},
      {"/a/b.pdf.zip", false},
      {"/a/b.abcdefghijklmnop", false},  // sixteen bytes
      {"/a/b.png/", false},             // no final name
      {"/a/..", false},
      {"/", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(accepted_batch_ocr_path(c.path), c.accepted) << c.path;
  }
}

TEST(BatchImportPaths, TheExtensionIsWellFormedUtf8OfAtMostFifteenBytes) {
  EXPECT_EQ(batch_ocr_file_extension("/a/b.abcdefghijklmno"), "abcdefghijklmno");
  EXPECT_EQ(batch_ocr_file_extension("/a/b.abcdefghijklmnop"), std::nullopt);
  // Five three-byte characters are fifteen bytes; a sixth is one too many.
  EXPECT_EQ(batch_ocr_file_extension("/a/b.图片图片图"), "图片图片图");
  EXPECT_EQ(batch_ocr_file_extension("/a/b.图片图片图片"), std::nullopt);
  EXPECT_EQ(batch_ocr_file_extension("/a/b.p\xFFng"), std::nullopt);
  EXPECT_EQ(batch_ocr_file_extension("/a/b.Jpeg"), "Jpeg");
  EXPECT_EQ(batch_ocr_file_extension("/a/.png"), std::nullopt);
  EXPECT_EQ(batch_ocr_file_extension("/a/b..png"), "png");
  EXPECT_EQ(batch_ocr_file_extension("b.png"), std::nullopt);
}

TEST(BatchImportPaths, AListPassesWhenEveryPathDoes) {
  const std::vector<fs::path> good = {"/a/b.pdf", "/c/d.PNG", "/e/missing.tiff"};
  EXPECT_TRUE(import_batch_ocr_files(good));
  for (const char* bad : {"/a/b.webp", "b.png", "/a/.png"}) {
    for (std::size_t at = 0; at <= good.size(); ++at) {
      std::vector<fs::path> paths = good;
      paths.insert(paths.begin() + static_cast<std::ptrdiff_t>(at), bad);
      EXPECT_FALSE(import_batch_ocr_files(paths)) << bad << " at " << at;
    }
  }
}


// The file name's extension decides, relative or not, in a path that is UTF-8, so that a dropped
// file is judged as the service judges it.
TEST(BatchImportPaths, BatchOcrInputIsTheNamesExtension) {
  const struct {
    std::string path;
    bool input;
  } cases[] = {
      {"/a/A.JPEG", true},
      {"b.png", true},
      {"/a/b.TiFf", true},
      {"/a/b.gif", true},
      {"/a/b.pdf", true},
      {"/a/a.txt", false},
      {"/a/.png", false},
      {"/a/x.", false},
      {"/a/..", false},
      {"/a/noext", false},
      {"/a/b.webp", false},
      {std::string("/a/\xff\xfe.png"), false},  // not UTF-8
      {std::string("/\xc3(/b.png"), false},      // a folder that is not UTF-8: no message carries it
  };
  for (const auto& c : cases) EXPECT_EQ(is_batch_ocr_input(c.path), c.input) << c.path;
  // The service's own check stays the stricter one.
  EXPECT_FALSE(accepted_batch_ocr_path("b.png"));
  EXPECT_FALSE(accepted_batch_ocr_path(std::string("/a/\xff.png")));
}

}  // namespace
}  // namespace tavn
