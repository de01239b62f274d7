// SPDX-License-Identifier: Apache-2.0
#include "engine_mgr/preview_text.h"

#include "ime_core/json/json.h"

namespace tavn {
namespace {

// Turns the JSON preview of typed keys into the text shown in the composition.
// chinese_preview_text fetches the JSON and passes it to preview_display_text, which walks the
// spans in order, and one malformed span refuses the whole preview.
constexpr std::string_view kMalformedPreview = "输入预览格式无效";

bool stands_apart(std::string_view kind) { return kind == "raw" || kind == "separator"; }

}  // namespace

Result<std::string> preview_display_text(std::string_view preview_json) {
  auto parsed = parse_json(preview_json);
  if (!parsed) return fail(std::string(kMalformedPreview));
  const JsonValue* spans = parsed->find("spans");
  if (spans == nullptr || !spans->is_array()) return fail(std::string(kMalformedPreview));
  std::string shown;
  std::string_view previous_kind;
  bool first = true;
  for (const JsonValue& span : spans->items) {
    const JsonValue* kind = span.find("kind");
    const JsonValue* text = span.find("text");
    if (kind == nullptr || !kind->is_string() || text == nullptr || !text->is_string()) {
      return fail(std::string(kMalformedPreview));
    }
    // Looks at both neighbours: "ni" and "hao" of other kinds give ni'hao, while a raw or
    // separator span on either side joins without the mark.
    if (!first && !stands_apart(previous_kind) && !stands_apart(kind->text)) shown.push_back('\'');
    shown += text->text;
    // A view into the parsed tree, which outlives the loop.
    previous_kind = kind->text;
    first = false;
  }
  return shown;
}

Result<std::string> chinese_preview_text(const ChineseInputHandle& handle, const std::string& keys,
                                         FuzzyMask fuzzy_mask, bool typo_correction) {
  auto json = chinese_preview_json(handle, keys, fuzzy_mask, typo_correction);
  if (!json) return fail(std::move(json.error()));
  return preview_display_text(*json);
}

}  // namespace tavn
