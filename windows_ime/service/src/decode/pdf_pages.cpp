// SPDX-License-Identifier: Apache-2.0
#include "decode/pdf_pages.h"

#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include <mupdf/pdf.h>

#include "decode/mupdf_context.h"
#include "decode/pdf_fonts.h"
#include "decode/png_row_filter.h"

namespace tavn::decode {

struct PdfDocument {
  // MuPDF reads the document from these bytes for as long as it is open.
  std::vector<std::uint8_t> content;
  pdf_document* document = nullptr;
  // MuPDF's page numbers of the pages it can read, in document order.
  std::vector<int> pages;
};

void PdfDocumentDeleter::operator()(PdfDocument* document) const noexcept {
  if (document != nullptr) {
    pdf_drop_document(mupdf_context(), document->document);
    delete document;
  }
}

namespace {

constexpr std::string_view kEncrypted = "PDF 已加密，请先解锁文件";
constexpr std::string_view kUnreadable = "无法读取 PDF，请检查文件是否完整";
constexpr std::string_view kTooManyPages = "PDF 页数超出识字范围";
constexpr std::string_view kBadIndex = "页面索引无效";
constexpr std::string_view kTooLarge = "页面像素尺寸超出识字范围";

template <typename T>
DecodeResult<T> failure(std::string_view text) {
  return std::unexpected(std::string(text));
}

enum class Opening { kOpened, kEncrypted, kUnreadable };

// Everything below keeps its C++ objects outside fz_try: MuPDF leaves a failed call by longjmp.
Opening load_document(fz_context* context, PdfDocument& document, int& page_total) {
  Opening opening = Opening::kUnreadable;
  fz_stream* stream = nullptr;
  pdf_document* loaded = nullptr;
  fz_var(opening);
  fz_var(stream);
  fz_var(loaded);
  fz_try(context) {
    stream = fz_open_memory(context, document.content.data(), document.content.size());
    loaded = pdf_open_document_with_stream(context, stream);
    // A document locked only against editing or printing opens with the empty password.
    if (pdf_needs_password(context, loaded) && !pdf_authenticate_password(context, loaded, "")) {
      opening = Opening::kEncrypted;
    } else {
      page_total = pdf_count_pages(context, loaded);
      opening = Opening::kOpened;
    }
  }
  fz_always(context) { fz_drop_stream(context, stream); }
  fz_catch(context) {
    // MuPDF throws when it cannot handle the document's encryption, and only then names it.
    const char* message = fz_caught_message(context);
    opening = (message != nullptr && std::strstr(message, "crypt") != nullptr) ? Opening::kEncrypted
                                                                                : Opening::kUnreadable;
  }
  document.document = loaded;
  return opening;
}

bool page_is_readable(fz_context* context, pdf_document* document, int number) {
  bool readable = false;
  fz_var(readable);
  fz_try(context) { readable = pdf_is_dict(context, pdf_lookup_page_obj(context, document, number)) != 0; }
  fz_catch(context) { readable = false; }
  return readable;
}

struct PageBoxes {
  fz_rect media_box{};
  fz_rect crop_box{};
  bool has_crop_box = false;
  int rotate = 0;
};

bool read_page_boxes(fz_context* context, pdf_document* document, int number, PageBoxes& boxes) {
  bool read = false;
  fz_var(read);
  fz_try(context) {
    pdf_obj* page = pdf_lookup_page_obj(context, document, number);
    boxes.media_box = pdf_to_rect(context, pdf_dict_get_inheritable(context, page, PDF_NAME(MediaBox)));
    pdf_obj* crop = pdf_dict_get_inheritable(context, page, PDF_NAME(CropBox));
    boxes.has_crop_box = pdf_is_array(context, crop) != 0;
    boxes.crop_box = pdf_to_rect(context, crop);
    boxes.rotate = pdf_to_int(context, pdf_dict_get_inheritable(context, page, PDF_NAME(Rotate)));
    read = true;
  }
  fz_catch(context) { read = false; }
  return read;
}

enum class Drawing { kDrawn, kFailed };

// Draws the page on an opaque white canvas and copies its rows into rgba (width × height × 4).
Drawing draw_page(fz_context* context, pdf_document* document, int number, fz_matrix transform, PixelSize size,
                  std::uint8_t* rgba) {
  Drawing drawing = Drawing::kFailed;
  fz_page* page = nullptr;
  fz_pixmap* pixmap = nullptr;
  fz_device* device = nullptr;
  fz_var(drawing);
  fz_var(page);
  fz_var(pixmap);
  fz_var(device);
  fz_try(context) {
    page = fz_load_page(context, &document->super, number);
    pixmap = fz_new_pixmap(context, fz_device_rgb(context), static_cast<int>(size.width),
                           static_cast<int>(size.height), nullptr, 1);
    // White rather than transparent black where nothing is painted, so the page reads as paper.
    fz_clear_pixmap_with_value(context, pixmap, 255);
    device = fz_new_draw_device(context, fz_identity, pixmap);
    // A fault inside the content leaves the page as far as it was drawn; running out of memory
    // fails the page.
    // The renderer puts its own page transform (y down, turned, origin at its crop box) before the
    // one it is given; undone here, so the page's pixels follow our transform from PDF space alone.
    fz_matrix renderer_page = fz_identity;
    pdf_page_transform(context, reinterpret_cast<pdf_page*>(page), nullptr, &renderer_page);
    const fz_matrix after_renderer = fz_concat(fz_invert_matrix(renderer_page), transform);
    fz_try(context) { fz_run_page(context, page, device, after_renderer, nullptr); }
    fz_catch(context) {
      if (fz_caught(context) == FZ_ERROR_MEMORY) {
        fz_rethrow(context);
      }
    }
    fz_close_device(context, device);
    const std::size_t row = std::size_t{size.width} * 4;
    const unsigned char* samples = fz_pixmap_samples(context, pixmap);
    const auto stride = static_cast<std::size_t>(fz_pixmap_stride(context, pixmap));
    for (std::uint32_t y = 0; y < size.height; ++y) {
      std::memcpy(rgba + y * row, samples + y * stride, row);
    }
    drawing = Drawing::kDrawn;
  }
  fz_always(context) {
    fz_drop_device(context, device);
    fz_drop_pixmap(context, pixmap);
    fz_drop_page(context, page);
  }
  fz_catch(context) { drawing = Drawing::kFailed; }
  return drawing;
}

}  // namespace

DecodeResult<SourceDocument> open_pdf_document(std::vector<std::uint8_t> content, bool is_pdf) {
  if (!is_pdf) {
    DecodeResult<ImageDocument> image = probe_image(std::move(content));
    if (!image) {
      return std::unexpected(std::move(image.error()));
    }
    return SourceDocument(std::move(*image));
  }
  fz_context* context = mupdf_context();
  if (context == nullptr) {
    return failure<SourceDocument>(kUnreadable);
  }
  PdfDocumentHandle document(new PdfDocument{std::move(content), nullptr, {}});
  int page_total = 0;
  switch (load_document(context, *document, page_total)) {
    case Opening::kEncrypted:
      return failure<SourceDocument>(kEncrypted);
    case Opening::kUnreadable:
      return failure<SourceDocument>(kUnreadable);
    case Opening::kOpened:
      break;
  }
  if (page_total > kMaxPdfPages) {
    return failure<SourceDocument>(kTooManyPages);
  }
  for (int number = 0; number < page_total; ++number) {
    if (page_is_readable(context, document->document, number)) {
      document->pages.push_back(number);
    }
  }
  if (document->pages.empty()) {
    return failure<SourceDocument>(kUnreadable);
  }
  return SourceDocument(std::move(document));
}

std::uint64_t pdf_page_count(const PdfDocument& document) { return document.pages.size(); }

DecodeResult<PngBytes> render_pdf_page(PdfDocument& document, std::uint32_t page_index, const FallbackFonts& fonts) {
  return render_pdf_page_within(document, page_index, fonts, kPdfPageLimits);
}

DecodeResult<PngBytes> render_pdf_page_within(PdfDocument& document, std::uint32_t page_index,
                                              const FallbackFonts& fonts, const PdfPageLimits& limits) {
  if (page_index >= document.pages.size()) {
    return failure<PngBytes>(kBadIndex);
  }
  fz_context* context = mupdf_context();
  const int number = document.pages[page_index];
  PageBoxes boxes;
  if (!read_page_boxes(context, document.document, number, boxes)) {
    return failure<PngBytes>(kUnreadable);
  }
  const VisiblePage page =
      visible_page(boxes.media_box, boxes.has_crop_box ? std::optional(boxes.crop_box) : std::nullopt, boxes.rotate);
  const std::optional<PixelSize> size = page_pixel_size(page.width, page.height, limits);
  if (!size) {
    return failure<PngBytes>(kTooLarge);
  }
  std::vector<std::uint8_t> rgba = page_rgba_buffer(size->width, size->height);
  const ActiveFallbackFonts active_fonts(context, fonts);
  if (draw_page(context, document.document, number, page_pixel_transform(page), *size, rgba.data()) !=
      Drawing::kDrawn) {
    return failure<PngBytes>(kUnreadable);
  }
  return write_page_png(size->width, size->height, std::move(rgba));
}

}  // namespace tavn::decode
