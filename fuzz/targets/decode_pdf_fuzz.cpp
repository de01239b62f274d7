// SPDX-License-Identifier: Apache-2.0
// PDF files as the document decoder opens them: any bytes open to a document with pages or fail
// with one of the opening's words, and page 0 of what opens renders to a PNG within the limits
// (kept small here) or fails with one of the page's words.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "decode/mupdf_context.h"
#include "decode/pdf_pages.h"
#include "support/fuzz_input.h"

namespace {

using namespace tavn::decode;

constexpr PdfPageLimits kSmallLimits{512, 512 * 512};

bool one_of(const std::string& text, std::initializer_list<std::string_view> texts) {
  for (std::string_view known : texts) {
    if (text == known) {
      return true;
    }
  }
  return false;
}

const FallbackFonts& fonts() {
  static const FallbackFontsHandle loaded = [] {
    // Within the cap, less memory than a real page may take, so a hungry file fails fast.
    set_mupdf_memory_cap(std::size_t{256} << 20);
    return load_fallback_fonts(TAVN_BUILD_FONTS_DIR).value();
  }();
  return *loaded;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const FallbackFonts& fallback = fonts();
  DecodeResult<SourceDocument> opened = open_pdf_document(std::vector<std::uint8_t>(data, data + size), true);
  if (!opened) {
    CHECK(one_of(opened.error(), {"PDF 已加密，请先解锁文件", "无法读取 PDF，请检查文件是否完整", "PDF 页数超出识字范围"}));
    return 0;
  }
  PdfDocument& document = *std::get<PdfDocumentHandle>(*opened);
  CHECK(pdf_page_count(document) >= 1 && pdf_page_count(document) <= kMaxPdfPages);
  const DecodeResult<PngBytes> png = render_pdf_page_within(document, 0, fallback, kSmallLimits);
  if (!png) {
    CHECK(one_of(png.error(), {"页面像素尺寸超出识字范围", "无法读取 PDF，请检查文件是否完整", "识字图片需在 24 MB 以内"}));
    return 0;
  }
  CHECK(png->size() > 24);
  const auto side = [&](std::size_t offset) {
    return std::uint32_t{(*png)[offset]} << 24 | std::uint32_t{(*png)[offset + 1]} << 16 |
           std::uint32_t{(*png)[offset + 2]} << 8 | std::uint32_t{(*png)[offset + 3]};
  };
  CHECK(side(16) <= kSmallLimits.largest_side && side(20) <= kSmallLimits.largest_side);
  CHECK(std::uint64_t{side(16)} * side(20) <= kSmallLimits.largest_canvas);
  CHECK(render_pdf_page_within(document, static_cast<std::uint32_t>(pdf_page_count(document)), fallback,
                               kSmallLimits)
            .error() == "页面索引无效");
  return 0;
}
