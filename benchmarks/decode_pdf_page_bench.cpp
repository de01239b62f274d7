// SPDX-License-Identifier: Apache-2.0
// One A4 page of text rendered as the decoder renders it for OCR: the document opened once (the
// inspect), then the page drawn at 300 pixels per inch and written as a PNG. The counters give the
// most memory MuPDF held during a render and the PNG's size.
#include <benchmark/benchmark.h>

#include <string>

#include "decode/mupdf_context.h"
#include "decode/pdf_pages.h"
#include "pdf_writer/pdf_writer.h"

namespace tavn::decode {
namespace {

std::string text_page() {
  using namespace pdf_writer;
  Page page;
  page.font = Font{"ABCDEF+SimSun", FontKind::kGb1Type0, kNonsymbolic, {}};
  const std::u16string line = u"识字输入法把扫描的文件转成文字，每页三百点每英寸。Tavn Type 2027";
  for (int row = 0; row < 40; ++row) {
    page.texts.push_back({56, 800.0 - row * 19.0, 14, ucs2_codes(line)});
  }
  return write_pdf({{page}, std::nullopt});
}

void BM_RenderA4TextPage(benchmark::State& state) {
  const FallbackFontsHandle fonts = load_fallback_fonts(TAVN_BUILD_FONTS_DIR).value();
  const std::string file = text_page();
  DecodeResult<SourceDocument> opened = open_pdf_document({file.begin(), file.end()}, true);
  PdfDocument& document = *std::get<PdfDocumentHandle>(opened.value());
  std::size_t png_bytes = 0;
  reset_mupdf_peak();
  for (auto _ : state) {
    const DecodeResult<PngBytes> png = render_pdf_page(document, 0, *fonts);
    if (!png) {
      state.SkipWithError(png.error().c_str());
      break;
    }
    png_bytes = png->size();
  }
  state.counters["mupdf_peak_MiB"] = static_cast<double>(mupdf_peak_bytes()) / (1 << 20);
  state.counters["png_KiB"] = static_cast<double>(png_bytes) / 1024;
}
BENCHMARK(BM_RenderA4TextPage)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace tavn::decode
