// SPDX-License-Identifier: Apache-2.0
#include "ime_core/engine_owner/candidate_page.h"

#include <cmath>
#include <iterator>
#include <utility>

#include <fmt/format.h>

#include "ime_core/choice_identity/canonical_choice_json.h"
#include "ime_core/choice_identity/native_choice_digest.h"
#include "ime_core/engine_owner/last_error.h"
#include "ime_core/realtime_product/realtime_driver.h"
#include "ime_core/user_model/model_writer.h"
#include "ime_core/zh_input_preview/input_preview.h"

namespace tavn {
namespace {

std::unexpected<OwnerError> invalid_page() { return std::unexpected(OwnerError::event(ChoiceEventError::InvalidPage)); }

std::unexpected<OwnerError> invalid_syllable() {
  return std::unexpected(OwnerError::event(ChoiceEventError::InvalidSyllable));
}

std::unexpected<OwnerError> cancelled() { return std::unexpected(OwnerError::query("cancelled")); }

bool is_continuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// Offset 0 and the key length are boundaries; so is any offset whose byte starts a character.
bool on_character_boundary(std::string_view keys, std::uint64_t offset) {
  return offset == 0 || offset == keys.size() || (offset < keys.size() && !is_continuation(keys[offset]));
}

bool is_shown_text(std::string_view text) { return !text.empty() && text.find('\0') == std::string_view::npos; }

// Every U+001F-separated piece of the tokens is a word: non-empty and NUL-free.
bool tokens_are_words(std::string_view tokens) {
  while (true) {
    const std::size_t cut = tokens.find('\x1F');
    if (!is_shown_text(tokens.substr(0, cut))) return false;
    if (cut == std::string_view::npos) return true;
    tokens.remove_prefix(cut + 1);
  }
}

RealtimeQuery realtime_query_of(const PageQueryInput& input) {
  RealtimeQuery query;
  query.keys = input.keys;
  query.context = input.context;
  query.lm_limit = input.extra_count;
  query.desired_count = input.desired_count;
  query.layout = static_cast<ChineseInputLayout>(input.layout);
  query.fuzzy_mask = static_cast<std::uint32_t>(input.fuzzy_mask);
  query.traditional = (input.flags & kPageTraditional) != 0;
  query.character_mode = (input.flags & kPageCharacters) != 0;
  query.explain = false;
  return query;
}

// A row's checks: its arc, its source, and a choice record that must be the sealed record of this
// very arc for this very query.
bool row_keeps_contract(const PublishedCandidate& arc, std::uint8_t source, const std::optional<NativeChoice>& choice,
                        const RealtimeQuery& query) {
  if (source > static_cast<std::uint8_t>(CandidateSource::overlay)) return false;
  if (!is_shown_text(arc.text) || !std::isfinite(arc.ui_score)) return false;
  if (arc.key_count < 1 || arc.key_count > query.keys.size() || !on_character_boundary(query.keys, arc.key_count)) {
    return false;
  }
  if (arc.tokens && !tokens_are_words(*arc.tokens)) return false;
  if (!choice) return true;
  return source == static_cast<std::uint8_t>(CandidateSource::native) && same_display(choice->display, arc) &&
         native_choice_digest_matches(*choice) && bound_query_equals(*choice, query) &&
         choice->characters_only == query.character_mode;
}

bool span_keeps_contract(const SyllableSpan& span, std::string_view keys) {
  return is_shown_text(span.text) && std::isfinite(span.probability) && span.start < span.end &&
         span.end <= keys.size() && on_character_boundary(keys, span.start) && on_character_boundary(keys, span.end);
}

void append_score(std::string& out, double score) { fmt::format_to(std::back_inserter(out), "{:.12f}", score); }

void append_decimal(std::string& out, std::uint64_t value) { fmt::format_to(std::back_inserter(out), "{}", value); }

}  // namespace

std::string_view candidate_source_name(CandidateSource source) {
  switch (source) {
    case CandidateSource::native: return "native";
    case CandidateSource::raw: return "raw";
    case CandidateSource::overlay: return "overlay";
  }
  return "native";
}

void ExternTextDeleter::operator()(char* text) const { free_extern_string(text); }

std::expected<QueryHandle, OwnerError> snapshot_query(const EngineOwner& owner) {
  if (owner.closing != 0 || owner.retired()) return std::unexpected(OwnerError::plain(OwnerErrorKind::Closed));
  auto stamp = owner_flags_record(owner, owner.published_revision);
  if (!stamp) return std::unexpected(std::move(stamp.error()));
  return QueryHandle{std::move(*stamp), owner.engine, owner.identity, owner.view_revision, owner.privacy};
}

bool write_page_rows_json(std::string& out, const std::vector<CandidateRow>& rows, const CancelFlag* cancel) {
  out.push_back('[');
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (is_cancelled(cancel)) return false;
    const PublishedCandidate& arc = rows[i].arc;
    if (i > 0) out.push_back(',');
    out += "{\"w\":";
    append_json_string_literal(out, arc.text);
    out += ",\"s\":";
    append_score(out, arc.ui_score);
    out += ",\"n\":";
    append_decimal(out, arc.key_count);
    if (arc.readings) {
      out += ",\"p\":";
      append_json_string_literal(out, *arc.readings);
    }
    if (arc.tokens) {
      out += ",\"t\":";
      append_json_string_literal(out, *arc.tokens);
    }
    out += ",\"source\":\"";
    out += candidate_source_name(rows[i].source);
    out += "\"}";
  }
  out.push_back(']');
  return true;
}

bool write_syllables_json(std::string& out, const std::vector<SyllableSpan>& spans, const CancelFlag* cancel) {
  out.push_back('[');
  for (std::size_t i = 0; i < spans.size(); ++i) {
    if (is_cancelled(cancel)) return false;
    if (i > 0) out.push_back(',');
    out += "{\"w\":";
    append_json_string_literal(out, spans[i].text);
    out += ",\"s\":";
    append_score(out, spans[i].probability);
    out += ",\"start\":";
    append_decimal(out, spans[i].start);
    out += ",\"end\":";
    append_decimal(out, spans[i].end);
    out.push_back('}');
  }
  out.push_back(']');
  return true;
}

std::expected<std::unique_ptr<CandidatePage>, OwnerError> assemble_candidate_page(const QueryHandle& query,
                                                                                  const PageQueryInput& input,
                                                                                  RealtimeProduct product,
                                                                                  const CancelFlag* cancel) {
  const RealtimeQuery request = realtime_query_of(input);
  const std::size_t row_count = product.candidates.size();
  if (product.preview.keys != input.keys) return invalid_page();
  if (product.candidate_flags.size() != row_count || product.native_choices.size() != row_count) {
    return invalid_page();
  }
  // A page that says more rows exist never shows fewer than were asked for.
  if (row_count > input.desired_count || (product.has_more && row_count != input.desired_count)) {
    return invalid_page();
  }

  auto shown = std::make_shared<ShownPage>();
  shown->stamp = query.stamp;
  shown->query = canonical_query_copy(request);
  shown->characters_only = request.character_mode ? 1 : 0;
  shown->rows.reserve(row_count);
  for (std::size_t i = 0; i < row_count; ++i) {
    std::optional<NativeChoice>& choice = product.native_choices[i];
    const std::uint8_t source = product.candidate_flags[i];
    if (!row_keeps_contract(product.candidates[i], source, choice, request)) return invalid_page();
    std::optional<std::string> identity;
    if (choice) identity = query_identity_digest(*choice);
    shown->rows.push_back(CandidateRow{std::move(product.candidates[i]), std::move(choice), std::move(identity),
                                       static_cast<CandidateSource>(source)});
  }
  for (const SyllableSpan& span : product.lm_results) {
    if (!span_keeps_contract(span, input.keys)) return invalid_syllable();
  }
  shown->spans = std::move(product.lm_results);
  product.candidates.clear();
  product.native_choices.clear();
  product.lm_results.clear();

  std::string rows;
  rows.reserve(2 + 96 * shown->rows.size());
  if (!write_page_rows_json(rows, shown->rows, cancel)) return cancelled();
  std::string syllables;
  syllables.reserve(2 + 64 * shown->spans.size());
  if (!write_syllables_json(syllables, shown->spans, cancel)) return cancelled();
  std::optional<std::string> preview = input_preview_json(product.preview, cancel);
  if (!preview || is_cancelled(cancel)) return cancelled();

  auto page = std::make_unique<CandidatePage>();
  page->output = std::move(product);
  page->identity = query.identity;
  page->shown = std::move(shown);
  page->view_revision = query.view_revision;
  page->rows_json.reset(to_c_text_escaped(rows));
  page->syllables_json.reset(to_c_text_escaped(syllables));
  page->preview_json.reset(to_c_text_escaped(*preview));
  return page;
}

std::expected<std::unique_ptr<CandidatePage>, OwnerError> build_query_page(QueryHandle query,
                                                                           const PageQueryInput& input,
                                                                           const CancelFlag* cancel,
                                                                           CompositionMemo* composition) {
  const RealtimeQuery request = realtime_query_of(input);
  RealtimeQueryOptions options;
  options.cancel = cancel;
  options.composition = composition;
  options.strict = (input.flags & kPageStrict) != 0;
  auto product = realtime_query(query.engine, request, options);
  if (!product) return std::unexpected(OwnerError::query(std::move(product.error())));
  return assemble_candidate_page(query, input, std::move(*product), cancel);
}

}  // namespace tavn
