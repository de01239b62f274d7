// SPDX-License-Identifier: Apache-2.0
#pragma once
// PDF documents opened with MuPDF from memory, and their pages drawn at 300 pixels per inch.
#include <cstdint>

#include "decode/pdf_page_size.h"
#include "decode/source_document.h"

namespace tavn::decode {

// More pages than this are refused at opening: the page list is built of every page.
inline constexpr int kMaxPdfPages = 100000;

// render_pdf_page within other canvas limits (the fuzz target keeps its canvases small).
DecodeResult<PngBytes> render_pdf_page_within(PdfDocument& document, std::uint32_t page_index,
                                              const FallbackFonts& fonts, const PdfPageLimits& limits);

}  // namespace tavn::decode
