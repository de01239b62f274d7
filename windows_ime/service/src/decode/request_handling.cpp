// SPDX-License-Identifier: Apache-2.0
#include "decode/request_handling.h"

#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "decode/binding_key.h"
#include "decode/file_bytes.h"
#include "decode/request_parse.h"
#include "decode/source_name.h"
#include "ime_core/sha256/sha256.h"

namespace tavn::decode {
namespace {

using Failure = std::unexpected<std::string>;

// Carries out parsed requests against a state that lasts from one line to the next. An inspect
// reads, hashes and opens each file, numbers the pages of the whole batch and stores that list; a
// render picks a page from the list by its number, gets the document through page_document,
// rasterises it and writes the PNG. The state also keeps the last opened document and the fallback
// fonts, so consecutive pages of one file need no second read. Failures travel back as text.
std::string page_label(const SourceFile& source, std::uint32_t page_index) {
  if (!source.is_pdf) return source.name;
  // Widened before adding one, so the largest 32-bit index does not wrap to 0. Index 0 is labelled
  // 1.
  return source.name + " \u00B7 " + std::to_string(std::uint64_t{page_index} + 1);
}

DecodeResult<SourceFile> inspect_source(const std::string& path) {
  std::expected<std::vector<std::uint8_t>, int> content = read_file_bytes(path);
  if (!content) return Failure(file_failure_text(content.error()));
  if (content->empty()) return Failure(path + " 是空文件");
  SourceFile source;
  source.path = path;
  source.name = source_file_name(path);
  source.is_pdf = is_pdf_source(source.name, *content);
  // The key and length must be taken before the bytes are moved into the opening below;
  // page_document compares the file with them later.
  source.content_key = hex_lower(sha256_bytes(*content));
  source.byte_length = content->size();
  // Opened here to prove that it can be and to count its pages; the document is dropped on return
  // and opened again for the first render.
  DecodeResult<SourceDocument> document = open_pdf_document(std::move(*content), source.is_pdf);
  if (!document) return Failure(std::move(document.error()));
  source.page_count = 1;
  if (const auto* pdf = std::get_if<PdfDocumentHandle>(&*document)) {
    // The opening already refused more pages than a page list carries.
    source.page_count = static_cast<std::uint32_t>(pdf_page_count(**pdf));
  }
  return source;
}

DecodeResult<DecodeReply> inspect(const InspectRequest& request, std::optional<InspectState>& state,
                                  const std::filesystem::path& fonts_dir) {
  // Comes ahead of the checks, so after a failed inspect a render cannot pick pages from the
  // previous batch.
  state.reset();
  if (request.paths.empty()) return Failure("请选择图片或 PDF");
  std::vector<SourceFile> sources;
  sources.reserve(request.paths.size());
  for (const std::string& path : request.paths) {
    DecodeResult<SourceFile> source = inspect_source(path);
    // One unreadable file fails the whole batch; no partial list is sent.
    if (!source) return Failure(std::move(source.error()));
    sources.push_back(std::move(*source));
  }
  // Taken over the language and all the sources, so it has to wait until every file is inspected;
  // each page's binding key is built on it.
  const Sha256Digest digest = input_digest(request.language, sources);
  std::vector<InputPage> pages;
  std::uint64_t global_index = 0;
  for (std::uint64_t source_index = 0; source_index < sources.size(); ++source_index) {
    const SourceFile& source = sources[source_index];
    if (source.page_count == 0) return Failure(source.name + " 没有可识别的页面");
    for (std::uint32_t page_index = 0; page_index < source.page_count; ++page_index) {
      // global_index runs on across files while page_index restarts. With files of 3 and 2 pages,
      // the second file's first page has global_index 3, source_index 1 and page_index 0, and sits
      // at position 3, which is the index a render uses.
      pages.push_back(InputPage{global_index, source_index, page_index, source.page_count, page_label(source, page_index),
                                page_binding_key(digest, global_index, source_index, page_index), source.content_key});
      ++global_index;
    }
  }
  state.emplace();
  state->sources = std::move(sources);
  // A copy, because the original list is moved into the reply below.
  state->pages = pages;
  state->fonts_dir = fonts_dir;
  DecodeReply reply;
  reply.pages = std::move(pages);
  return reply;
}

// The page's document: the open one when it is this page's file, else the file read again,
// checked against the inspect and opened.
DecodeResult<SourceDocument*> page_document(InspectState& state, const InputPage& page) {
  // The pointer returned stays valid until another file's page is asked for or the state is reset.
  if (state.open_source && state.open_source->source_index == page.source_index) return &state.open_source->document;
  // The old document is released before the next file is read, so the two are not held together;
  // if a later step fails, none is left open.
  state.open_source.reset();
  const SourceFile& source = state.sources[page.source_index];
  std::expected<std::vector<std::uint8_t>, int> content = read_file_bytes(source.path);
  if (!content) return Failure(file_failure_text(content.error()));
  // The length is compared first, which spares the hashing when it already differs. Without this
  // check a page could come from content other than what its binding key was made for.
  if (content->size() != source.byte_length || hex_lower(sha256_bytes(*content)) != source.content_key) {
    return Failure(source.name + " 已更改，请重新选择文件");
  }
  DecodeResult<SourceDocument> document = open_pdf_document(std::move(*content), source.is_pdf);
  if (!document) return Failure(std::move(document.error()));
  state.open_source = OpenSource{page.source_index, std::move(*document)};
  return &state.open_source->document;
}

DecodeResult<PngBytes> rasterise(InspectState& state, SourceDocument& document, const InputPage& page) {
  if (const auto* image = std::get_if<ImageDocument>(&document)) return render_image_page(*image);
  // Fonts are loaded at the first PDF page, so image batches never need them. A failed load is not
  // remembered and the next PDF page tries again.
  if (!state.fallback_fonts) {
    DecodeResult<FallbackFontsHandle> fonts = load_fallback_fonts(state.fonts_dir);
    if (!fonts) return Failure(std::move(fonts.error()));
    state.fallback_fonts = std::move(*fonts);
  }
  return render_pdf_page(*std::get<PdfDocumentHandle>(document), page.page_index, *state.fallback_fonts);
}

DecodeResult<DecodeReply> render(const RenderRequest& request, std::optional<InspectState>& state) {
  if (!state) return Failure("请先读取文件清单");
  // Valid indexes run from 0 to one less than the page count, so an empty list would accept none.
  if (request.index >= state->pages.size()) return Failure("页面索引无效");
  const InputPage& page = state->pages[request.index];
  DecodeResult<SourceDocument*> document = page_document(*state, page);
  if (!document) return Failure(std::move(document.error()));
  DecodeResult<PngBytes> png = rasterise(*state, **document, page);
  if (!png) return Failure(std::move(png.error()));
  std::expected<void, int> written = write_file_bytes(request.output, *png);
  if (!written) return Failure(file_failure_text(written.error()));
  // With neither pages nor error this is sent as {}, and only after the file has been written.
  return DecodeReply{};
}

}  // namespace

DecodeResult<DecodeReply> handle_decode_request(const RequestLine& line, std::optional<InspectState>& state,
                                                const std::filesystem::path& fonts_dir) {
  if (!line) return Failure("文件处理失败：" + line.error());
  DecodeResult<DecodeRequest> request = parse_decode_request(*line);
  if (!request) return Failure(std::move(request.error()));
  if (const auto* inspect_request = std::get_if<InspectRequest>(&*request)) return inspect(*inspect_request, state, fonts_dir);
  return render(std::get<RenderRequest>(*request), state);
}

}  // namespace tavn::decode
