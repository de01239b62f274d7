// SPDX-License-Identifier: Apache-2.0
#include "ime_core/engine_owner_ffi/page_calls.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ime_core/engine_owner/last_error.h"
#include "ime_core/engine_owner_ffi/call_arguments.h"
#include "ime_core/realtime_product/next_keys.h"

namespace tavn {
namespace {

std::int32_t invalid(std::string text) {
  set_engine_last_error(std::move(text));
  return kCallInvalidArgument;
}

// Every U+001F ends a text, so "a\x1F\x1Fb" is three texts, the middle one empty.
std::vector<std::string> split_context(std::string_view text) {
  std::vector<std::string> texts;
  // An empty context means no texts at all. Without this test the loop would return one empty
  // text.
  if (text.empty()) return texts;
  while (true) {
    const std::size_t cut = text.find('\x1F');
    texts.emplace_back(text.substr(0, cut));
    // With no separator left, substr has already taken the whole rest, so the last text is in the
    // list. A context ending in U+001F therefore yields a final empty text.
    if (cut == std::string_view::npos) return texts;
    text.remove_prefix(cut + 1);
  }
}

bool valid_layout_and_flags(std::uint32_t layout, std::uint32_t flags, std::uint32_t extra_count) {
  // Layouts run from 0 to 2, and 7 is the value with the three lowest flag bits set, so a flag
  // value of 8 or more is refused.
  if (layout > 2 || flags > 7) return false;
  // Strict pages are the digit keyboard's whole-reading pages: no single characters, no spans.
  if ((flags & kPageStrict) != 0) return layout == 1 && (flags & kPageCharacters) == 0 && extra_count == 0;
  return true;
}

// Cancellation arrives as a Query error whose payload is exactly this word. If the word changed
// where the error is made, query_page_call would report a cancelled build as an ordinary failure.
bool is_cancelled_build(const OwnerError& error) {
  const auto* text = std::get_if<std::string>(&error.payload);
  return error.kind == OwnerErrorKind::Query && text != nullptr && *text == "cancelled";
}

}  // namespace

std::int32_t create_query(const EngineOwner* owner, QueryHandle** out_slot) noexcept {
  if (!check_output_slot(out_slot)) return kCallInvalidArgument;
  if (owner == nullptr) return invalid("null owner");
  auto query = snapshot_query(*owner);
  if (!query) return report_owner_error(query.error());
  *out_slot = new QueryHandle(std::move(*query));
  return kCallOk;
}

void free_query_handle(QueryHandle** slot) noexcept {
  if (slot == nullptr || *slot == nullptr) return;
  delete *slot;
  *slot = nullptr;
}

std::int32_t query_page_call(QueryHandle** query_slot, const char* keys, std::uint32_t layout, std::int32_t fuzzy_mask,
                             std::uint32_t flags, const char* context, std::uint32_t desired_count,
                             std::uint32_t extra_count, const CancelFlag* cancel, CompositionMemo* composition,
                             CandidatePage** out_page) noexcept {
  if (!check_output_slot(out_page)) return kCallInvalidArgument;
  if (query_slot == nullptr || *query_slot == nullptr) return invalid("null query");
  std::optional<std::string> key_text = read_c_string_arg(keys);
  if (!key_text) return kCallInvalidArgument;
  std::optional<std::string> context_text = read_c_string_arg(context);
  if (!context_text) return kCallInvalidArgument;
  if (desired_count == 0) return invalid("desired_count must be positive");
  if (!valid_layout_and_flags(layout, flags, extra_count)) return invalid("invalid Chinese layout or flags");

  // A query serves one page. The checks above leave the handle in its slot for another try; from
  // here on the slot is null whether the build succeeds, fails or is cancelled, and the next page
  // needs a new create_query.
  std::unique_ptr<QueryHandle> query(std::exchange(*query_slot, nullptr));
  PageQueryInput input;
  input.keys = std::move(*key_text);
  input.context = split_context(*context_text);
  input.extra_count = extra_count;
  input.desired_count = desired_count;
  input.layout = layout;
  input.fuzzy_mask = fuzzy_mask;
  input.flags = flags;
  auto page = build_query_page(std::move(*query), input, cancel, composition);
  query.reset();
  if (!page) {
    // Returned before report_owner_error, so a cancelled build has its own status and is not
    // reported as an owner error.
    if (is_cancelled_build(page.error())) return kCallCancelled;
    return report_owner_error(page.error());
  }
  *out_page = page->release();
  return kCallOk;
}

std::int32_t next_keys_call(const QueryHandle* query, const char* keys, std::uint32_t layout, char* out,
                            std::uint32_t capacity) noexcept {
  // The query is only read here, not consumed, so the same handle can still go to query_page_call
  // afterwards.
  if (query == nullptr || out == nullptr) return invalid("null query or output");
  std::optional<std::string> key_text = read_c_string_arg(keys);
  if (!key_text) return kCallInvalidArgument;
  // Must come before the cast below, so that only numbers up to paired_letters are turned into a
  // layout.
  if (layout > static_cast<std::uint32_t>(ChineseInputLayout::paired_letters)) return invalid("invalid Chinese layout");
  const std::string next = likely_next_keys(query->engine, *key_text, static_cast<ChineseInputLayout>(layout));
  // The text is cut to the capacity and gets no closing NUL, so the caller must rely on the
  // returned count. With 12 keys and a capacity of 8, eight are written and 8 is returned; a
  // capacity of 0 writes nothing.
  const std::size_t count = std::min<std::size_t>(next.size(), capacity);
  std::copy_n(next.data(), count, out);
  return static_cast<std::int32_t>(count);
}

std::int32_t page_info_call(const CandidatePage* page, PageInfo* info) noexcept {
  if (page == nullptr || info == nullptr) return invalid("null page or view");
  // The three text pointers are borrowed from the page. They stay valid only until
  // free_candidate_page and must not be freed by themselves.
  info->rows_json = page->rows_json.get();
  info->syllables_json = page->syllables_json.get();
  info->preview_json = page->preview_json.get();
  info->row_count = page->shown->rows.size();
  info->syllable_count = page->shown->spans.size();
  info->has_more = page->output.has_more ? 1 : 0;
  info->skipped_personal_counts = page->output.skipped_personal_counts;
  return kCallOk;
}

// Ends the texts that page_info_call lent out. A publication made from this page keeps its own
// share of the shown rows and is not affected.
void free_candidate_page(CandidatePage** slot) noexcept {
  if (slot == nullptr || *slot == nullptr) return;
  delete *slot;
  *slot = nullptr;
}

}  // namespace tavn
