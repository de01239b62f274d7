// SPDX-License-Identifier: Apache-2.0
#include "ime_core/choice_commit/native_choice_commit.h"

#include <algorithm>
#include <utility>

#include "ime_core/choice_commit/frozen_replay.h"
#include "ime_core/choice_commit/whole_word_check.h"
#include "ime_core/choice_identity/native_choice_digest.h"

namespace tavn {
namespace {

using Failure = std::unexpected<NativeCommitFailure>;

Failure invalid_evidence(std::string text) {
  return Failure(NativeCommitFailure{NativeCommitFailure::Kind::InvalidEvidence, std::move(text)});
}

// The frozen record of the one selection that read the whole query, when the choice is that.
const NativeChoice* whole_query_record(const NativeChoiceInput& input, const RealtimeQuery& view) {
  if (input.selections.size() != 1) return nullptr;
  const NativeChoice* record = input.selections.front().record;
  // The record counts only when it is bound to this same query and covers its full key length. A
  // selection that read 2 of 5 keys gives null here, and establish_target then tries the other
  // routes.
  if (record == nullptr || !bound_query_equals(*record, view) || record->display.key_count != view.keys.size()) {
    return nullptr;
  }
  return record;
}

// Tries the kinds of evidence in a fixed order: a frozen record of the whole query is replayed
// first, then a registered word is looked up, and otherwise the selections are joined. The
// registered flag therefore has no effect when a whole-query record exists.
Result<NativeChoice> establish_target(const EngineHandle& view, const RealtimeQuery& query,
                                      const NativeChoiceInput& input, bool registered) {
  if (const NativeChoice* frozen = whole_query_record(input, query)) return replay_frozen_choice(view, query, *frozen);
  if (registered) return check_registered_word(view, query, input.native_text, input.reading);
  return joined_choice_target(view, query, input);
}

std::string concatenated_texts(const NativeChoice& record) {
  std::string text;
  for (const SegmentText& arc : record.segments) text += arc.text;
  return text;
}

bool reading_registered(const EngineHandle& view, std::string_view text, std::string_view reading) {
  const auto& readings = view_choice_table(view).registered_readings;
  const auto found = readings.find(text);
  return found != readings.end() && found->second.contains(reading);
}

// A solved outcome gives kNativeLearnedNothing, or the value one above it when something was
// learned, so those two codes must stay adjacent. An error that carries text becomes a
// CorrectionFailed failure. The remaining error is returned as the ordinary code
// kNativeInfeasible, not as a failure.
std::expected<std::uint8_t, NativeCommitFailure> outcome_code(const CorrectionOutcome& outcome) {
  if (outcome) return static_cast<std::uint8_t>(kNativeLearnedNothing + (outcome->learned ? 1 : 0));
  if (const auto* text = std::get_if<std::string>(&outcome.error().value)) {
    return Failure(NativeCommitFailure{NativeCommitFailure::Kind::CorrectionFailed, *text});
  }
  return kNativeInfeasible;
}

}  // namespace

RealtimeQuery native_query_view(const CanonicalQuery& query) {
  RealtimeQuery view;
  view.keys = query.keys;
  view.context = query.context;
  view.desired_count = 1;
  view.layout = static_cast<ChineseInputLayout>(query.layout);
  view.fuzzy_mask = query.fuzzy_mask;
  view.traditional = query.traditional;
  return view;
}

// Rebuilds the target from evidence, checks it against the native text, and learns only after
// every target has been established. A failure before learn_from_correction is reported as
// InvalidEvidence.
std::expected<std::uint8_t, NativeCommitFailure> commit_native_choice(EngineHandle& view, const NativeChoiceInput& input,
                                                                      std::string_view owner, bool registered,
                                                                      ProjectionBudget& budget,
                                                                      const ChoiceDecoder* decoder) {
  const RealtimeQuery query = native_query_view(*input.query);
  auto target = establish_target(view, query, input, registered);
  if (!target) return invalid_evidence(std::move(target.error()));
  // Only the joined text is compared, so segments "ab" and "c" match a native text "abc" wherever
  // the cuts fall.
  if (concatenated_texts(*target) != input.native_text) {
    return invalid_evidence("accepted canonical words differ from native target");
  }
  std::vector<CorrectionTarget> targets;
  // The typed query must stay at index 0, because the retry below solves the first target alone.
  // The query is copied, since its layout, keys and context are still read.
  targets.push_back(CorrectionTarget{query, std::move(*target)});

  // The same choice typed as its reading in plain letters, for a text the user registered.
  std::string letters(input.reading);
  // Segment readings are joined with apostrophes, so "ni'hao" becomes the key string "nihao".
  std::erase(letters, '\'');
  const bool typed_as_letters = query.layout == ChineseInputLayout::letters && query.keys == letters;
  // A second target is added only for two letters or more, for a registered pair of text and
  // reading, and when the user did not already type these letters, which would repeat the first
  // target.
  if (letters.size() >= 2 && !typed_as_letters && reading_registered(view, input.native_text, input.reading)) {
    RealtimeQuery plain;
    plain.keys = letters;
    plain.context = query.context;
    plain.desired_count = 1;
    plain.traditional = query.traditional;
    auto second = check_registered_word(view, plain, input.native_text, input.reading);
    if (!second) return invalid_evidence(std::move(second.error()));
    targets.push_back(CorrectionTarget{std::move(plain), std::move(*second)});
  }

  // Both attempts receive the same budget object. An error that carries text is final; only an
  // infeasible pair leads to the second attempt.
  CorrectionOutcome outcome = learn_from_correction(view, targets, owner, budget, decoder);
  if (!outcome && targets.size() == 2 && std::holds_alternative<InfeasibleCertificate>(outcome.error().value)) {
    // Both queries together admit no weights; the one the user typed alone may.
    outcome = learn_from_correction(view, std::span(targets).first(1), owner, budget, decoder);
  }
  return outcome_code(outcome);
}

}  // namespace tavn
