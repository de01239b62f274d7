// SPDX-License-Identifier: Apache-2.0
#include "ocr/batch/decoder_reply.h"

#include <array>
#include <cstdint>
#include <limits>
#include <span>

#include "ime_core/json/json.h"
#include "ocr/batch/record_json.h"

namespace tavn {
namespace {

// Faults of the records carry the place where they were met, as the parser's own faults do.
class FaultPlace {
 public:
  explicit FaultPlace(std::string_view line) : line_(line) {}

  std::unexpected<std::string> at(std::string message, std::size_t offset) const {
    const JsonPosition position = json_position(line_, offset);
    return fail(std::move(message) + " at line " + std::to_string(position.line) + " column " +
                std::to_string(position.column));
  }
  std::unexpected<std::string> at(const JsonRecordFault& fault) const { return at(fault.message, fault.offset); }

 private:
  std::string_view line_;
};

Result<std::vector<InputPage>> pages_of(const JsonValue& value, const FaultPlace& place) {
  if (!value.is_array()) return place.at(json_type_fault(value, "a sequence"), value.end);
  std::vector<InputPage> pages;
  pages.reserve(value.items.size());
  for (const JsonValue& item : value.items) {
    auto page = read_input_page(item);
    if (!page) return place.at(page.error());
    pages.push_back(std::move(*page));
  }
  return pages;
}

constexpr std::array<JsonRecordField, 2> kReplyFields = {{{"pages", false}, {"error", false}}};

}  // namespace

Result<DecoderReply> read_decoder_reply(std::string_view line) {
  JsonParseOptions options;
  options.refuse_duplicate_keys = true;
  const auto document = parse_json(line, options);
  if (!document) return fail(describe_json_error(document.error(), line));
  const FaultPlace place(line);
  auto members = object_members(*document, kReplyFields, "DecodeReply");
  if (!members) return place.at(members.error());
  const auto& [pages, error] = *members;
  DecoderReply reply;
  if (json_given(pages)) {
    auto list = pages_of(*pages, place);
    if (!list) return std::unexpected(list.error());
    reply.pages = std::move(*list);
  }
  if (json_given(error)) {
    auto text = text_member(*error);
    if (!text) return place.at(text.error());
    reply.error = std::move(*text);
  }
  return reply;
}

}  // namespace tavn
