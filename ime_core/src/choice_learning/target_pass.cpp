// SPDX-License-Identifier: Apache-2.0
// One pass of the weight solve over its targets: decode each target's query with the weights in
// force, check that the decoder still describes the target path bit for bit, then prove that the
// target beats every complete competitor by the margin or certify a cut for each that does not.
#include <bit>
#include <cstdint>
#include <utility>
#include <vector>

#include "ime_core/choice_identity/canonical_choice_json.h"
#include "ime_core/choice_identity/native_choice_digest.h"
#include "ime_core/choice_learning/choice_solve.h"
#include "ime_core/choice_learning/score_model.h"
#include "ime_core/terminal_score/exact_path_score.h"
#include "ime_core/terminal_score/observed_score.h"

namespace tavn {
namespace {

// Handles the targets one by one. TargetPass decodes the query, replays the target's record to
// obtain its path and exact score, runs each rival row through consider, and lets finish turn the
// rivals that came too close into cuts. Cuts, anchors, slots and flags live in the shared solve
// arguments and outlast the pass, while a TargetPass object serves one target once. The first
// failure stops the pass and its text goes up to the caller.
bool same_bits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

// Moves the error out so that a failure of one result type can be returned as another. Call it
// only on a failed result.
template <class T>
std::unexpected<std::string> pass_on(Result<T>& failed) {
  return std::unexpected(std::move(failed.error()));
}

// The row's published scores must be those its parts give with the live weights.
Result<void> check_observed(const RetainedPath& path, const ChoiceModel& live, const char* mismatch) {
  auto observed = recompute_observed_score(path, live);
  if (!observed) return pass_on(observed);
  // Comparing bits also tells -0.0 from 0.0, which == would not.
  if (!same_bits(observed->path, path.choice.raw_score) || !same_bits(observed->ordering, path.choice.ranking_score)) {
    return fail(mismatch);
  }
  return {};
}

// The target's record as replay takes it: an ordinary final candidate, sealed again as such.
NativeChoice replay_record_of(const NativeChoice& record) {
  NativeChoice copy = query_record_clone(record);
  copy.characters_only = false;
  // Taken after the flag is cleared, so that the digest is computed from the record as it will be
  // replayed.
  copy.digest = choice_canonical_digest(copy);
  return copy;
}

// A rival below the margin, copied out of the decoded rows and held until the remaining rows have
// been checked.
struct Competitor {
  RetainedPath path;
  PathTerms terms;
};

class TargetPass {
 public:
  // Keeps references to the target and to the live weights, so the table must not be replaced
  // during a pass. project_and_commit runs only between passes.
  TargetPass(ChoiceSolveArgs& args, std::size_t index)
      : args_(args), index_(index), target_(args.targets[index]), live_(view_choice_table(*args.engine)) {}

  // True when a cut was certified for this target.
  Result<bool> run();

 private:
  Result<void> time_test() const { return projection_time_check(*args_.budget); }
  Result<void> consider(const RetainedPath& row);
  Result<bool> finish();

  ChoiceSolveArgs& args_;
  std::size_t index_;
  const CorrectionTarget& target_;
  const ChoiceModel& live_;
  DecodedQuery decoded_;
  RetainedPath positive_;  // P of this pass
  PathTerms target_terms_;  // of P, equal to those of the slot's path
  Rat target_score_;        // T+ at the current point
  Rat target_error_;        // E+
  std::vector<Competitor> pending_;
};

Result<bool> TargetPass::run() {
  const RealtimeQuery& view = target_.view;
  const NativeChoice& record = target_.record;
  if (auto timed = time_test(); !timed) return pass_on(timed);
  if (view.character_mode || view.explain) return fail("training requires ordinary final-candidate query");

  auto decoded = args_.decoder->decode(*args_.engine, view);
  if (!decoded) return pass_on(decoded);
  decoded_ = std::move(*decoded);
  ++args_.decodes;
  if (auto timed = time_test(); !timed) return pass_on(timed);
  if (decoded_.consumed_key_bytes != view.keys.size()) {
    return fail("ordinary decoder did not consume the original input");
  }
  std::uint8_t& needs_learning = args_.needs_learning[index_];
  // Only a target that has not needed learning can leave here. Once set, the flag stays 1, so
  // later passes go through the full margin proof even if the target is already published.
  if (needs_learning == 0 &&
      target_published(decoded_.records, decoded_.actions, decoded_.rows, view, record.display.text)) {
    return false;
  }
  needs_learning = 1;

  // Must come before the replay: replay_record_of computes a new digest, which would hide a
  // mismatch in the original record.
  if (!native_choice_digest_matches(record)) return fail("invalid native path binding");
  auto replayed = args_.decoder->replay(*args_.engine, view, replay_record_of(record));
  if (!replayed) return pass_on(replayed);
  if (auto checked = check_observed(*replayed, live_, "fixed positive native score decomposition mismatch");
      !checked) {
    return pass_on(checked);
  }
  if (!native_choice_digest_matches(replayed->choice)) return fail("unbound retained native path");
  positive_ = std::move(*replayed);
  positive_.identity = query_identity_digest(positive_.choice);
  positive_.complete = true;

  std::optional<RetainedPath>& slot = args_.positive_slots[index_];
  if (!slot) {
    // Anchors come from the snapshot, not the live table, so they stay put while commits change
    // the weights.
    if (auto seeded = seed_anchor_weights(args_.anchor_weights, args_.snapshot, path_features(positive_)); !seeded) {
      return pass_on(seeded);
    }
    slot = clone_scored_path(positive_);
  } else {
    // Cuts of earlier passes were built from the slot's path, so a replay with another meaning
    // would make them wrong.
    auto same = same_path_semantics(*slot, positive_);
    if (!same) return pass_on(same);
    if (!*same) return fail("positive path semantics changed");
  }
  // The slot's path has the same exact terminal score and features as this pass's.
  auto terms = path_terms(positive_);
  if (!terms) return pass_on(terms);
  target_terms_ = std::move(*terms);
  auto score = exact_path_score(args_, target_terms_);
  if (!score) return pass_on(score);
  target_score_ = std::move(*score);
  auto error = path_error_bound(args_, target_terms_, positive_.choice.ranking_score, live_);
  if (!error) return pass_on(error);
  target_error_ = std::move(*error);
  // consider accepts an observed margin down to 1 - error. With an error of 1 or more that limit
  // would be zero or less, and a tie could pass.
  if (exact_value_cmp(target_error_, rat_one()) >= 0) return fail("positive numeric error cannot certify separation");

  for (const RetainedPath& row : decoded_.rows) {
    // Partial rows, rows covering another number of keys and rows showing the target's own text
    // are not rivals.
    if (!row.complete || row.choice.display.key_count != decoded_.consumed_key_bytes ||
        row.choice.display.text == record.display.text) {
      continue;
    }
    if (auto considered = consider(row); !considered) return pass_on(considered);
  }
  return finish();
}

Result<void> TargetPass::consider(const RetainedPath& row) {
  if (auto timed = time_test(); !timed) return timed;
  const CertifiedCutKey key{index_, row.identity};
  const auto certified = args_.certified_cut_map.find(key);
  if (certified != args_.certified_cut_map.end()) {
    auto same = same_path_semantics(certified->second.path, row);
    if (!same) return pass_on(same);
    if (!*same) return fail("known negative path semantics changed");
  }
  // A rival can bring features the target lacks, and exact_path_score fails on a feature with no
  // weight or anchor.
  if (auto seeded = seed_anchor_weights(args_.anchor_weights, args_.snapshot, path_features(row)); !seeded) {
    return seeded;
  }
  auto terms = path_terms(row);
  if (!terms) return pass_on(terms);
  auto score = exact_path_score(args_, *terms);
  if (!score) return pass_on(score);
  const Rat margin = rat_add_sub(target_score_, *score, true);

  auto target_observed = rat_from_binary64(positive_.choice.ranking_score);
  if (!target_observed) return pass_on(target_observed);
  auto row_observed = rat_from_binary64(row.choice.ranking_score);
  if (!row_observed) return pass_on(row_observed);
  const Rat observed_margin = rat_add_sub(*target_observed, *row_observed, true);

  if (auto checked = check_observed(row, live_, "observed native score program mismatch"); !checked) return checked;
  auto row_error = path_error_bound(args_, *terms, row.choice.ranking_score, live_);
  if (!row_error) return pass_on(row_error);
  const Rat error = rat_add_sub(target_error_, *row_error, false);

  // An exact margin of 1 is enough, while 3/4 makes the row a pending rival.
  if (exact_value_cmp(margin, rat_one()) < 0) {
    // The projection satisfies every stored cut exactly, so another violation means the scores and
    // the cuts no longer agree. Failing here also keeps the solve from repeating the same cut for
    // ever.
    if (certified != args_.certified_cut_map.end()) return fail("previously certified cut violated again");
    // Two rows with one identity would share a cut key, so the second is dropped once it proves to
    // be the same path.
    for (const Competitor& earlier : pending_) {
      if (earlier.path.identity != row.identity) continue;
      auto same = same_path_semantics(earlier.path, row);
      if (!same) return pass_on(same);
      if (!*same) return fail("duplicate path identity has different semantics");
      return {};
    }
    pending_.push_back({clone_scored_path(row), std::move(*terms)});
    return {};
  }
  // Satisfied exactly: what the decoder published must not say otherwise by more than its error.
  if (exact_value_cmp(error, rat_one()) >= 0 ||
      exact_value_cmp(observed_margin, rat_add_sub(rat_one(), error, true)) < 0) {
    return fail("native score does not satisfy the certified margin bound");
  }
  return {};
}

Result<bool> TargetPass::finish() {
  if (pending_.empty()) {
    // Every rival is beaten by the margin, so the target has to be published now; if it is not,
    // more cuts could not help.
    if (!target_published(decoded_.records, decoded_.actions, decoded_.rows, target_.view,
                          target_.record.display.text)) {
      return fail("verified score domain did not publish the complete target first");
    }
    return false;
  }
  const Rat target_anchor = anchor_path_score(args_, target_terms_);
  for (Competitor& competitor : pending_) {
    auto row = certified_cut_row(target_terms_.features, competitor.terms.features);
    if (!row) return pass_on(row);
    // The cut asks that the shift away from the anchors make up what the anchors lack. With anchor
    // scores 3 for the target and 5 for the rival, the gap is -2 and the right side is 1 - (-2) =
    // 3.
    const Rat gap = rat_add_sub(target_anchor, anchor_path_score(args_, competitor.terms), true);
    // The key takes the identity first, because the path is moved into the cut next.
    CertifiedCutKey key{index_, competitor.path.identity};
    args_.certified_cut_map.emplace(
        std::move(key), CertifiedCut{std::move(competitor.path), std::move(*row), rat_add_sub(rat_one(), gap, true)});
  }
  return true;
}

}  // namespace

// Goes on to the remaining targets after a cut is found, so that one projection serves the cuts of
// the whole pass.
Result<bool> run_target_pass(ChoiceSolveArgs& args) {
  bool new_cut = false;
  for (std::size_t i = 0; i < args.targets.size(); ++i) {
    auto certified = TargetPass(args, i).run();
    if (!certified) return certified;
    new_cut = new_cut || *certified;
  }
  return new_cut;
}

}  // namespace tavn
