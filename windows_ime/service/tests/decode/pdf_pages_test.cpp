// SPDX-License-Identifier: Apache-2.0
#include "decode/pdf_pages.h"

#include <gtest/gtest.h>

#include <string>

#include "decode/mupdf_context.h"
#include "pdf_test_support.h"
#include "pdf_writer/pdf_writer.h"

namespace tavn::decode {
namespace {

using testing::build_fonts;
using testing::open_pdf;
using testing::png_size;
using testing::PngSize;

// Tests how PDFs are opened, listed and rendered, on files the PDF writer makes in memory. A test
// describes its pages, turns them into bytes, opens them through open_pdf and checks either the
// error text or the PNG, by its size or its pixels. Boxes and text positions are in points and
// pictures in pixels, so lengths grow by 300/72 on the way. MuPDF's memory count and cap outlast a
// single test, so the memory tests measure from what is already in use and put the cap back.
pdf_writer::Page page(pdf_writer::Box media_box, std::optional<pdf_writer::Box> crop_box = std::nullopt, int rotate = 0) {
  pdf_writer::Page page;
  page.media_box = media_box;
  page.crop_box = crop_box;
  page.rotate = rotate;
  return page;
}

// The nullopt states no page count of its own; the tests of the page limit put a number there.
std::string one_page(pdf_writer::Page page) { return pdf_writer::write_pdf({{std::move(page)}, std::nullopt}); }

TEST(PdfPageSize, PagesRenderAt300PixelsPerInch) {
  // Pixels are points × 300/72, rounded up: 100 pt is 416.67 and gives 417, 15728 pt is 65533.33
  // and gives 65534. A side of 0.5 pt is first raised to 1 pt, then 4.17 gives 5. The clipped crop
  // box keeps 72..144 on both axes, which is 72 pt or 300 pixels.
  const struct {
    const char* what;
    pdf_writer::Page page;
    PngSize size;
  } cases[] = {
      {"A4", page(pdf_writer::kA4), {2481, 3508}},
      {"US Letter", page(pdf_writer::kLetter), {2550, 3300}},
      {"Letter turned by 90", page(pdf_writer::kLetter, std::nullopt, 90), {3300, 2550}},
      {"Letter turned by 270", page(pdf_writer::kLetter, std::nullopt, 270), {3300, 2550}},
      {"Letter turned by 180", page(pdf_writer::kLetter, std::nullopt, 180), {2550, 3300}},
      {"Letter turned by -90", page(pdf_writer::kLetter, std::nullopt, -90), {3300, 2550}},
      {"crop box within the media box", page(pdf_writer::kLetter, pdf_writer::Box{100, 100, 172, 244}), {300, 600}},
      {"crop box clipped to the media box", page({0, 0, 144, 144}, pdf_writer::Box{72, 72, 720, 720}), {300, 300}},
      {"empty media box is A4", page({0, 0, 0, 0}), {2481, 3508}},
      {"crop box outside the media box is A4", page(pdf_writer::kLetter, pdf_writer::Box{700, 800, 900, 900}), {2481, 3508}},
      {"a side of 1/8192 point is A4", page({0, 0, 1.0 / 8192, 300}), {2481, 3508}},
      {"a side under 1 point counts as 1", page({0, 0, 0.5, 72}), {5, 300}},
      {"widest accepted page", page({0, 0, 15728, 100}), {65534, 417}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto document = open_pdf(one_page(c.page));
    // Stops here on failure, since the document is dereferenced below, and prints why the opening
    // failed.
    ASSERT_TRUE(document.has_value()) << document.error();
    const DecodeResult<PngBytes> png = render_pdf_page(**document, 0, build_fonts());
    ASSERT_TRUE(png.has_value()) << png.error();
    EXPECT_EQ(png_size(*png), c.size);
  }
}

TEST(PdfPageSize, PagesOutsideTheCanvasLimitsAreRefused) {
  // 15729 pt comes to 65537.5 and so 65538 pixels, while 15728 pt is still accepted above. With
  // 417 pixels on the other side the area is only about 27 million, so it is the side that is
  // refused. 8334 × 8334 is 69455556, over 67108864, with both sides well within their limit.
  const struct {
    const char* what;
    pdf_writer::Box media_box;
  } cases[] = {
      {"65538 pixels across", {0, 0, 15729, 100}},
      {"65538 pixels down", {0, 0, 100, 15729}},
      {"8334 × 8334 pixels, more than 64 Mi in all", {0, 0, 2000, 2000}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto document = open_pdf(one_page(page(c.media_box)));
    // The file itself opens; the size is judged for each page when it is rendered.
    ASSERT_TRUE(document.has_value()) << document.error();
    EXPECT_EQ(render_pdf_page(**document, 0, build_fonts()), std::unexpected(std::string("页面像素尺寸超出识字范围")));
  }
}

TEST(PdfPages, UnpaintedPaperIsOpaqueWhite) {
  auto document = open_pdf(one_page(page({0, 0, 72, 72})));
  ASSERT_TRUE(document.has_value());
  const testing::Picture picture = testing::read_png(render_pdf_page(**document, 0, build_fonts()).value());
  ASSERT_EQ(picture.width, 300u);
  // Runs over all four channels, so 255 everywhere means both white and fully opaque.
  for (std::size_t i = 0; i < picture.rgba.size(); ++i) {
    // ASSERT ends the test at the first wrong byte; EXPECT could report up to 360000 of them.
    ASSERT_EQ(picture.rgba[i], 255) << "byte " << i;
  }
}

// Text near the top of the page (PDF space counts up from the bottom) and near its left edge
// lands at the top left of the picture, upright or turned with the page.
TEST(PdfPages, TextStandsWhereThePagePutsIt) {
  // The page is 300 × 300 pixels and turns clockwise, so the text moves from the top left quarter
  // to the top right at 90, the bottom right at 180 and the bottom left at 270.
  const struct {
    int rotate;
    std::uint32_t x0, y0, x1, y1;  // the quarter of the picture that holds the text
  } cases[] = {{0, 0, 0, 150, 150}, {90, 150, 0, 300, 150}, {180, 150, 150, 300, 300}, {270, 0, 150, 150, 300}};
  for (const auto& c : cases) {
    pdf_writer::Page turned = page({0, 0, 72, 72});
    turned.rotate = c.rotate;
    turned.font = pdf_writer::Font{"Helvetica", pdf_writer::FontKind::kSimple, pdf_writer::kNonsymbolic, {}};
    // The baseline is 72 − 56 = 16 pt below the top, about 67 pixels, and the text starts about 17
    // pixels from the left, well inside the 150 pixel quarter.
    turned.texts.push_back({4, 56, 12, "H"});
    auto document = open_pdf(one_page(turned));
    ASSERT_TRUE(document.has_value()) << document.error();
    const testing::Picture picture = testing::read_png(render_pdf_page(**document, 0, build_fonts()).value());
    const std::size_t all = picture.ink(0, 0, picture.width, picture.height);
    // Without this a blank page would pass the next check with 0 equal to 0.
    EXPECT_GT(all, 50u) << c.rotate;
    EXPECT_EQ(picture.ink(c.x0, c.y0, c.x1, c.y1), all) << "rotate " << c.rotate;
  }
}

TEST(PdfPages, PagesAreListedAndIndexedInDocumentOrder) {
  // Three different sizes, so the size of a picture tells which page was drawn.
  const std::string file = pdf_writer::write_pdf(
      {{page(pdf_writer::kA4), page(pdf_writer::kLetter), page({0, 0, 72, 144})}, std::nullopt});
  auto document = open_pdf(file);
  ASSERT_TRUE(document.has_value()) << document.error();
  EXPECT_EQ(pdf_page_count(**document), 3u);
  EXPECT_EQ(png_size(render_pdf_page(**document, 2, build_fonts()).value()), (PngSize{300, 600}));
  EXPECT_EQ(png_size(render_pdf_page(**document, 1, build_fonts()).value()), (PngSize{2550, 3300}));
  // Indexes start at 0, so 3 is the first one past the end.
  EXPECT_EQ(render_pdf_page(**document, 3, build_fonts()), std::unexpected(std::string("页面索引无效")));
}

TEST(PdfOpening, EncryptionNeedingAPasswordIsRefusedAndOwnerOnlyLocksAreRead) {
  const std::string plain = one_page(page(pdf_writer::kLetter));
  EXPECT_EQ(testing::opening_error(pdf_writer::encrypt_pdf(plain, "secret", "owner")), "PDF 已加密，请先解锁文件");

  // Under the PDF standard an owner password limits what may be done with a file but is not needed
  // to open it.
  auto owner_only = open_pdf(pdf_writer::encrypt_pdf(plain, "", "owner"));
  ASSERT_TRUE(owner_only.has_value()) << owner_only.error();
  EXPECT_EQ(png_size(render_pdf_page(**owner_only, 0, build_fonts()).value()), (PngSize{2550, 3300}));
}

TEST(PdfOpening, EncryptionMupdfCannotHandleIsRefusedAsEncryption) {
  std::string file = one_page(page(pdf_writer::kLetter));
  const std::string root = "/Root 1 0 R";
  // /Root belongs to the trailer, so the added keys make the file claim an encryption handler
  // nobody knows. The writer has to spell the entry exactly as in root: if find fails, replace
  // throws.
  file.replace(file.find(root), root.size(), root + " /Encrypt << /Filter /Unheard /V 7 /R 9 >> /ID [<00> <00>]");
  EXPECT_EQ(testing::opening_error(file), "PDF 已加密，请先解锁文件");
}

TEST(PdfOpening, FilesWithoutAReadablePageAreRefused) {
  // Nothing at all, another format, a PDF with an empty page list and a bare header all end in the
  // same message.
  const struct {
    const char* what;
    std::string file;
  } cases[] = {
      {"empty file", ""},
      {"PNG bytes", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR"},
      {"no pages", pdf_writer::write_pdf({{}, std::nullopt})},
      {"cut off after the header", one_page(page(pdf_writer::kA4)).substr(0, 9)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(testing::opening_error(c.file), "无法读取 PDF，请检查文件是否完整");
  }
}

TEST(PdfOpening, OnlyPagesMupdfCanReadAreListed) {
  // The file claims the highest accepted number of pages but holds two, and the list must follow
  // what is there.
  pdf_writer::Document document{{page(pdf_writer::kA4), page(pdf_writer::kLetter)}, kMaxPdfPages};
  auto opened = open_pdf(pdf_writer::write_pdf(document));
  ASSERT_TRUE(opened.has_value()) << opened.error();
  EXPECT_EQ(pdf_page_count(**opened), 2u);
  EXPECT_EQ(png_size(render_pdf_page(**opened, 1, build_fonts()).value()), (PngSize{2550, 3300}));
}

TEST(PdfOpening, MorePagesThanTheListHoldsAreRefused) {
  // Only one page exists, so it is the claimed number that gets the file refused.
  pdf_writer::Document document{{page(pdf_writer::kA4)}, kMaxPdfPages + 1};
  EXPECT_EQ(testing::opening_error(pdf_writer::write_pdf(document)), "PDF 页数超出识字范围");
}

// The cap is what stands between a hostile file and the machine's memory.
class MupdfMemoryCap : public ::testing::Test {
 protected:
  // Runs even when an ASSERT leaves the test early; otherwise later tests would work under the
  // lowered cap.
  void TearDown() override { set_mupdf_memory_cap(kMupdfMemoryCap); }
};

TEST_F(MupdfMemoryCap, AllocationsBeyondTheCapFailTheOpening) {
  const std::string file = one_page(page(pdf_writer::kA4));
  // Makes sure the context exists first, so that its own memory is already part of the count
  // below.
  ASSERT_NE(mupdf_context(), nullptr);
  set_mupdf_memory_cap(mupdf_bytes_in_use() + 256);
  EXPECT_EQ(testing::opening_error(file), "无法读取 PDF，请检查文件是否完整");
  set_mupdf_memory_cap(kMupdfMemoryCap);
  // The same file opens again, so the failed attempt left the context usable.
  EXPECT_TRUE(open_pdf(file).has_value());
}

TEST_F(MupdfMemoryCap, ACanvasBeyondTheCapFailsThePage) {
  auto document = open_pdf(one_page(page(pdf_writer::kA4)));
  ASSERT_TRUE(document.has_value());
  // The fonts are read through the renderer too: before the cap comes down.
  const FallbackFonts& fonts = build_fonts();
  // An A4 canvas takes 34 MiB.
  set_mupdf_memory_cap(mupdf_bytes_in_use() + (16u << 20));
  // The document was opened under the full cap, so only the drawing is short of memory: 2481 ×
  // 3508 × 4 is 34813392 bytes, against 16777216 left.
  EXPECT_EQ(render_pdf_page(**document, 0, fonts), std::unexpected(std::string("无法读取 PDF，请检查文件是否完整")));
  set_mupdf_memory_cap(kMupdfMemoryCap);
  EXPECT_TRUE(render_pdf_page(**document, 0, fonts).has_value());
}

TEST(MupdfMemory, WhatMupdfFreesLeavesTheCount) {
  ASSERT_NE(mupdf_context(), nullptr);
  const std::size_t before = mupdf_bytes_in_use();
  {
    auto document = open_pdf(one_page(page(pdf_writer::kA4)));
    ASSERT_TRUE(document.has_value());
    EXPECT_GT(mupdf_bytes_in_use(), before);
  }
  // MuPDF's store can keep resources cached after their document is closed, and those would still
  // count.
  fz_empty_store(mupdf_context());
  // Not an equality: emptying the store can also free what was cached before this test began.
  EXPECT_LE(mupdf_bytes_in_use(), before);
}

}  // namespace
}  // namespace tavn::decode
