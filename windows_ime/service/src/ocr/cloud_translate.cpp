// SPDX-License-Identifier: Apache-2.0
#include "ocr/cloud_translate.h"

#include <array>
#include <utility>

#include "ime_core/base/utf8.h"
#include "ime_core/json/json_build.h"
#include "ime_core/menksoft/menksoft.h"
#include "net/ai_selection_text.h"
#include "ocr/ocr_source.h"

namespace tavn {
namespace {


// Prepares a text, posts it for translation and unpacks the reply, passing the first error
// straight back. Preparation runs in a fixed order: the length bound, then Menksoft codes into
// Unicode, then the cleaning of Mongolian runs, which knows only Unicode ranges and so must come
// last. The cleaning cuts the text into runs with the three range tests here and hands each run to
// append_run, which decides whether anything is dropped from it.
bool in_mongolian_run(char32_t c) { return (c >= 0x1800 && c <= 0x18AF) || c == 0x200C || c == 0x200D; }
bool is_mongolian_letter(char32_t c) { return c >= 0x1820 && c <= 0x18AA; }
bool dropped_in_run(char32_t c) { return (c >= 0x180B && c <= 0x180D) || c == 0x180F || c == 0x200C || c == 0x200D; }

// Appends one run, without its selectors and joiners when it holds a letter.
void append_run(std::string& out, std::string_view run) {
  bool letter = false;
  // The call stands left of the || because it is what moves rest forward: with letter first, the
  // loop would stop advancing after the first letter and never end.
  for (std::string_view rest = run; !rest.empty();) letter = is_mongolian_letter(take_code_point(rest)) || letter;
  // A joiner outside Mongolian text, such as the U+200D inside a joined emoji, forms a run of its
  // own and is kept.
  if (!letter) {
    out += run;
    return;
  }
  for (std::string_view rest = run; !rest.empty();) {
    std::string_view bytes;
    if (!dropped_in_run(take_code_point(rest, bytes))) out += bytes;
  }
}


}  // namespace

std::string clean_mongolian_runs(std::string_view text) {
  std::string out;
  // Cleaning only copies or drops characters, so the result needs no more room than this.
  out.reserve(text.size());
  std::string_view rest = text;
  while (!rest.empty()) {
    const std::string_view run_start = rest;
    std::string_view bytes;
    if (!in_mongolian_run(take_code_point(rest, bytes))) {
      out += bytes;
      continue;
    }
    // The run goes on while its characters do.
    for (std::string_view ahead = rest; !ahead.empty() && in_mongolian_run(take_code_point(ahead));) rest = ahead;
    // rest now starts at the first character after the run, so the difference in size is the run's
    // length: 12 bytes left at its start and 3 now make a run of 9.
    append_run(out, run_start.substr(0, run_start.size() - rest.size()));
  }
  return out;
}

std::expected<std::string, ApiError> translation_request_text(std::string_view text) {
  std::expected<std::string, ApiError> bounded = ai_selection_text(text);
  if (!bounded) return bounded;
  if (holds_menksoft_codes(*bounded)) *bounded = normalize_mongolian_separators(menksoft_to_unicode_text(*bounded));
  return clean_mongolian_runs(*bounded);
}

std::expected<Translation, ApiError> cloud_translate(const ApiClient& client, std::string_view text,
                                                     std::string_view source, std::string_view target) {
  std::expected<std::string, ApiError> prepared = translation_request_text(text);
  if (!prepared) return std::unexpected(std::move(prepared.error()));
  const JsonValue body = json_object({
      {"text", json_string(std::move(*prepared))},
      {"source", json_string(std::string(source))},
      {"target", json_string(std::string(target))},
  });
  ApiResult answer = post_json(client, kTranslatePath, body);
  // A failed request returns here, before the source is recorded, so the earlier record is left as
  // it was.
  if (!answer) return std::unexpected(std::move(answer.error()));
  // The service answered, so the cloud served, whatever the answer holds.
  record_ocr_source(OcrSource::cloud);
  // A reply without a usable text is still an error to the caller, although its source has been
  // recorded by now.
  std::expected<std::string, ApiError> translated = response_text_field(*answer);
  if (!translated) return std::unexpected(std::move(translated.error()));
  return Translation{std::move(*translated), std::string(kCloudSource)};
}

}  // namespace tavn
