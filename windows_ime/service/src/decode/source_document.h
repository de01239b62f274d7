// SPDX-License-Identifier: Apache-2.0
#pragma once
// An input file opened for its pages: a PDF document with its readable pages, or an image (its
// bytes as read). The PDF side lives in pdf_pages, the image side in image_pages.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <variant>
#include <vector>

#include "decode/decode_types.h"

namespace tavn::decode {

// The renderer's parsed document and its page list; only pdf_pages knows what is inside.
struct PdfDocument;
struct PdfDocumentDeleter {
  void operator()(PdfDocument* document) const noexcept;
};
using PdfDocumentHandle = std::unique_ptr<PdfDocument, PdfDocumentDeleter>;

struct ImageDocument {
  std::vector<std::uint8_t> bytes;
};

using SourceDocument = std::variant<PdfDocumentHandle, ImageDocument>;

// The four fallback fonts of PDF text, loaded once per inspect; only pdf_fonts knows what is
// inside.
struct FallbackFonts;
using FallbackFontsHandle = std::shared_ptr<const FallbackFonts>;

// With is_pdf false: probe_image of the content. With is_pdf true: the PDF opened, its readable
// pages listed ("PDF 已加密，请先解锁文件", "无法读取 PDF，请检查文件是否完整", and for more pages
// than a page list carries "PDF 页数超出识字范围").
DecodeResult<SourceDocument> open_pdf_document(std::vector<std::uint8_t> content, bool is_pdf);

// The number of readable pages.
std::uint64_t pdf_page_count(const PdfDocument& document);

// One page at 300 pixels per inch as PNG bytes ("页面索引无效", "页面像素尺寸超出识字范围", or
// write_page_png's text).
DecodeResult<PngBytes> render_pdf_page(PdfDocument& document, std::uint32_t page_index, const FallbackFonts& fonts);

// The four fonts from the folder in slot order; the first that cannot be read gives
// "识字字体文件不完整，请重新安装输入法".
DecodeResult<FallbackFontsHandle> load_fallback_fonts(const std::filesystem::path& fonts_dir);

// The image checked without decoding its pixels ("无法读取图片，请检查文件是否完整",
// "页面像素尺寸超出识字范围").
DecodeResult<ImageDocument> probe_image(std::vector<std::uint8_t> bytes);

// The image decoded, turned upright, in sRGB, on white, as PNG bytes.
DecodeResult<PngBytes> render_image_page(const ImageDocument& image);

// 8-bit RGBA rows (exactly width × height × 4 bytes) as a PNG of at most 24 MiB
// ("识字图片需在 24 MB 以内"). The rows are filtered where they lie: a buffer from
// page_rgba_buffer is never copied.
DecodeResult<PngBytes> write_page_png(std::uint32_t width, std::uint32_t height, std::vector<std::uint8_t> rgba);

}  // namespace tavn::decode
