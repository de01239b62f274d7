// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_prediction/source_projection.h"

#include <new>

#include "ime_core/zh_prediction/observed_sources.h"
#include "ime_core/zh_prediction/source_model.h"
#include "observed_words.h"

namespace tavn {

namespace {

// Tags that name no word carry no id to check; any other tag must be a word.
PredictionResult<void> check_state_token(PredictionSource& source, HistoryToken token) {
  if (token.kind == HistoryTokenKind::SentenceStart || token.kind == HistoryTokenKind::OtherToken) return {};
  return check_target_token(source, token.kind, token.id);
}

}  // namespace

PredictionResult<void> check_state_tokens(PredictionSource& source, const LatticeState& state) {
  // Only the previous slot may be empty: a state always ends in a token.
  if (state.previous.kind != HistoryTokenKind::None) {
    if (auto checked = check_state_token(source, state.previous); !checked) return checked;
  }
  return check_state_token(source, state.last);
}

// Yields the code point that follows the prefix in the token's word, or nullopt when the word does
// not extend the prefix. With a context, blocked, excluded or inadmissible words give nullopt too;
// a failed check stays an error.
PredictionResult<std::optional<char32_t>> projected_evidence_character(PredictionSource& source, HistoryToken token,
                                                                       std::string_view prefix,
                                                                       std::optional<std::string_view> context,
                                                                       const CancelFlag* cancel) try {
  const auto text = check_target_word_id(source, token.kind, token.id);
  if (!text) return std::unexpected(text.error());
  // A word equal to the prefix has no next character, so it must leave before next_character is
  // asked.
  if (text->size() <= prefix.size() || !text->starts_with(prefix)) return std::nullopt;
  const auto next = observed_words::next_character(*text, prefix);
  if (!next) return std::unexpected(next.error());
  if (context) {
    if (is_blocked_text(source.view, *text) || view_excluded_texts(source.view).contains(*text)) return std::nullopt;
    const auto admissible = is_admissible_continuation(source, text->substr(prefix.size()), *context, cancel);
    if (!admissible) return std::unexpected(admissible.error());
    if (!*admissible) return std::nullopt;
  }
  return next->code_point;
} catch (const std::bad_alloc&) {
  return std::unexpected(resource_allocation_failed());
}

// Only one group is open at a time, so characters must arrive in ascending order: (a,2), (a,3),
// (b,4) closes a with 5 and leaves b open.
PredictionResult<void> RowGroupFold::add_entry(char32_t ch, std::uint64_t count) {
  if (open_ && ch == ch_) {
    // Subtracting from the maximum gives the room left, so the test itself cannot wrap.
    if (count > ~std::uint64_t{0} - count_) return prediction_fail("sparse group coefficient overflow");
    count_ += count;
    return {};
  }
  if (open_ && ch < ch_) return prediction_fail("unordered sparse character projection");
  if (open_) {
    if (auto closed = add_group(count_); !closed) return closed;
  }
  open_ = true;
  ch_ = ch;
  count_ = count;
  return {};
}

// Takes the count of a whole group, so callers that already hold summed groups can use it without
// add_entry.
PredictionResult<void> RowGroupFold::add_group(std::uint64_t count) {
  if (count > ~std::uint64_t{0} - sums_.sum) return prediction_fail("projected coefficient sum overflow");
  sums_.sum += count;
  if (count > sums_.largest) sums_.largest = count;
  return {};
}

// The last group has no successor to close it, so it is counted here: 5 and then 4 give sum 9,
// largest 5. Clearing open_ keeps a second call from counting it twice.
PredictionResult<RowGroupSums> RowGroupFold::finish() {
  if (open_) {
    open_ = false;
    if (auto closed = add_group(count_); !closed) return std::unexpected(closed.error());
  }
  return sums_;
}

}  // namespace tavn
