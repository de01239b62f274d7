// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_prediction/prediction_search.h"

#include <functional>
#include <memory>
#include <new>
#include <string_view>
#include <utility>

#include "ime_core/base/utf8.h"
#include "ime_core/zh_prediction/fanout_bundle.h"
#include "ime_core/zh_prediction/observed_sources.h"
#include "surface_index.h"

namespace tavn {

namespace {

// The most characters a candidate can have, and so the most UTF-16 units.
constexpr std::uint64_t kLongestCandidate = 64;

std::uint64_t utf16_units(std::uint32_t ch) { return ch < 0x10000 ? 1 : 2; }

// The node's characters from the root down, written over `out`; `chars` is scratch.
void write_node_surface(const std::vector<SearchNode>& nodes, std::uint64_t index, std::u32string& chars,
                        std::string& out) {
  chars.clear();
  for (std::optional<std::uint64_t> at = index; at && *at != 0; at = nodes[*at].parent) {
    chars.push_back(nodes[*at].character);
  }
  out.clear();
  for (auto it = chars.rbegin(); it != chars.rend(); ++it) append_utf8(out, *it);
}

// The last distribution computed, with the node it belongs to.
struct DistributionSlot {
  std::optional<std::uint64_t> node;
  std::shared_ptr<const NextCharDistribution> distribution;
};

class Search {
 public:
  Search(PredictionSource& source, const PredictionContext& context, std::uint64_t desired, const CancelFlag* cancel,
         SearchStats& stats)
      : source_(source), context_(context), desired_(desired), cancel_(cancel), stats_(stats),
        run_(trailing_han_run(context).text), extension_(context) {}

  PredictionResult<void> run();

 private:
  PredictionResult<const NextCharDistribution*> cached_distribution(std::uint64_t node);
  PredictionResult<void> refresh_queued_bundle(const QueueEntry& entry);
  PredictionResult<void> expand(const QueueEntry& entry);
  PredictionResult<void> take_from_bundle(const QueueEntry& entry);
  PredictionResult<void> evaluate(std::uint64_t node);
  void push_bundle(std::uint64_t index);
  bool has_unemitted_candidate() const;
  void finish(bool has_more);
  // The node's surface into surface_, and the context extended by it into extended_.
  void extend_to(std::uint64_t node);

  PredictionSource& source_;
  const PredictionContext& context_;
  std::uint64_t desired_;
  const CancelFlag* cancel_;
  SearchStats& stats_;
  std::string run_;  // the trailing Chinese run of the request's context
  ContextExtension extension_;
  // Scratch of the node last extended to, reused so that a node costs no new buffers; nothing
  // reads them after the next extension.
  std::u32string surface_chars_;
  std::string surface_;
  PredictionContext extended_;

  std::vector<SearchNode> nodes_{SearchNode{}};
  std::vector<QueueEntry> queue_;
  // Each bundle made in place and never moved: the list grows by pointers.
  std::vector<std::unique_ptr<FanoutBundle>> bundles_;
  // The distribution of each live bundle's parent, by bundle: a bundle's refreshes and takes come
  // back to its parent after the search has asked about other nodes, and a distribution depends
  // only on its context, so computing it again would give the same bytes.
  std::vector<std::shared_ptr<const NextCharDistribution>> parent_distributions_;
  SelectionState selection_;
  SurfaceIndex seen_;  // the candidates' surfaces
  DistributionSlot cache_;
};

PredictionResult<const NextCharDistribution*> Search::cached_distribution(std::uint64_t node) {
  if (is_cancelled(cancel_)) return prediction_fail("cancelled");
  if (cache_.node == node) return cache_.distribution.get();
  extend_to(node);
  auto distribution = next_character_distribution(source_, extended_, cancel_, MassListing::deferred);
  if (!distribution) return std::unexpected(distribution.error());
  cache_.distribution = std::make_shared<const NextCharDistribution>(std::move(*distribution));
  cache_.node = node;
  return cache_.distribution.get();
}

// Queued with its head's bound; after a take that left the head unresolved, a key that orders no
// later than any child still to come (that of the child just taken, or of the next child's upper
// end): the loop settles such a bundle when it reaches the front, so most never are.
void Search::push_bundle(std::uint64_t index) {
  const FanoutBundle& bundle = *bundles_[index];
  queue_push(queue_, QueueEntry{QueueEntryKind::Bundle, index, bundle.head.child.bound, bundle.serial,
                                bundle.head.child.ch});
}

PredictionResult<void> Search::refresh_queued_bundle(const QueueEntry& entry) {
  if (is_cancelled(cancel_)) return prediction_fail("cancelled");
  FanoutBundle& bundle = *bundles_[entry.index];
  if (auto refreshed = refresh_bundle(bundle, *parent_distributions_[entry.index], cancel_); !refreshed) {
    return refreshed;
  }
  if (bundle.support == 0) return prediction_fail("refreshed bundle has no head");
  push_bundle(entry.index);
  return {};
}

PredictionResult<void> Search::expand(const QueueEntry& entry) {
  const std::uint64_t i = entry.kind == QueueEntryKind::Root ? 0 : entry.index;
  const auto distribution = cached_distribution(i);
  if (!distribution) return std::unexpected(distribution.error());
  const NextCharDistribution& d = **distribution;
  const std::uint64_t room = kLongestCandidate - nodes_[i].utf16_length;
  const std::uint64_t support = d.bmp_support + (room >= 2 ? d.supplementary_support : 0);
  if (support == 0) return {};
  // The walk over the masses tests the flag before each entry and does nothing else: testing it
  // once after the walk has the same effect.
  if (listed_count(d) != 0 && is_cancelled(cancel_)) return prediction_fail("cancelled");
  // Made in place from the returned value (make_unique would copy it).
  std::unique_ptr<FanoutBundle> made(
      new FanoutBundle(make_fanout_bundle(i, bundles_.size() + 1, room, support, nodes_[i].probability)));
  FanoutBundle& bundle = *made;
  bundle.settling = HeadSettling::when_popped;
  if (auto refreshed = refresh_bundle(bundle, d, cancel_); !refreshed) return refreshed;
  if (bundle.support == 0) return prediction_fail("new bundle has no head");
  if (entry.kind == QueueEntryKind::Node && compare_scaled(bundle.head.child.bound, entry.bound) > 0) {
    return prediction_fail("prediction root exceeded mixture upper bound");
  }
  bundles_.push_back(std::move(made));
  parent_distributions_.push_back(cache_.distribution);
  push_bundle(bundles_.size() - 1);
  return {};
}

PredictionResult<void> Search::take_from_bundle(const QueueEntry& entry) {
  FanoutBundle& bundle = *bundles_[entry.index];
  const std::uint64_t parent = bundle.parent;
  // Kept alive while the bundle is: the take works out the next window entry from it.
  const NextCharDistribution& distribution = *parent_distributions_[entry.index];
  const auto child = take_bundle_head(bundle, distribution, cancel_);
  if (!child) return std::unexpected(child.error());
  if (bundle.support > 0) {
    push_bundle(entry.index);
  } else {
    // The last announced child is out: both streams must be exhausted.
    if (auto checked = refresh_bundle(bundle, distribution, cancel_); !checked) return checked;
    bundles_[entry.index].reset();
    parent_distributions_[entry.index].reset();
  }
  const SearchNode& from = nodes_[parent];
  nodes_.push_back(SearchNode{parent, from.depth + 1, from.utf16_length + utf16_units(child->ch), child->probability,
                              child->ch});
  return evaluate(nodes_.size() - 1);
}

void Search::extend_to(std::uint64_t node) {
  write_node_surface(nodes_, node, surface_chars_, surface_);
  extension_.extend(surface_, extended_);
}

PredictionResult<void> Search::evaluate(std::uint64_t n) {
  extend_to(n);
  const std::string& surface = surface_;
  const auto bound = next_character_bound(source_, extended_, cancel_);
  if (!bound) return std::unexpected(bound.error());
  const SearchNode& node = nodes_[n];
  if (!surface.empty() && bound->ends_with_word) {
    const auto admissible = is_admissible_continuation(source_, surface, run_, cancel_);
    if (!admissible) return std::unexpected(admissible.error());
    if (*admissible) {
      const auto recorded = [&](std::uint32_t i) -> std::string_view { return selection_.candidates[i].surface; };
      const auto next = static_cast<std::uint32_t>(selection_.candidates.size());
      if (!seen_.insert(surface, std::hash<std::string_view>{}(surface), next, recorded)) {
        return prediction_fail("duplicate_character_surface");
      }
      const auto utility = scale_interval_by_count(node.probability, node.depth);
      if (!utility) return std::unexpected(utility.error());
      selection_.candidates.push_back(CandidateRecord{surface, {}, node.probability, *utility});
    }
  }
  if (node.utf16_length >= kLongestCandidate || bound->bound.is_zero()) return {};
  const auto below = interval_mul(node.probability, ScaledInterval{ScaledNumber::zero(), bound->bound});
  if (!below) return std::unexpected(below.error());
  const auto utility_bound = scale_interval_by_count(*below, kLongestCandidate);
  if (!utility_bound) return std::unexpected(utility_bound.error());
  queue_push(queue_, QueueEntry{QueueEntryKind::Node, n, utility_bound->hi, n, node.character});
  return {};
}

bool Search::has_unemitted_candidate() const {
  for (const CandidateRecord& candidate : selection_.candidates) {
    bool emitted = false;
    for (const CandidateRecord& e : stats_.emitted) emitted = emitted || e.surface == candidate.surface;
    if (!emitted) return true;
  }
  return false;
}

void Search::finish(bool has_more) {
  stats_.has_more = has_more;
  stats_.state = "complete";
}

PredictionResult<void> Search::run() {
  queue_push(queue_, QueueEntry{QueueEntryKind::Root, 0, integer_interval(kLongestCandidate).hi, 0, 0});
  for (;;) {
    if (is_cancelled(cancel_)) return prediction_fail("cancelled");
    if (stats_.emitted.size() == desired_) {
      if (has_unemitted_candidate()) {
        finish(true);
        return {};
      }
      if (queue_.empty()) {
        finish(false);
        return {};
      }
    }
    if (!queue_.empty() && queue_.front().kind == QueueEntryKind::Bundle &&
        !bundles_[queue_.front().index]->head_resolved) {
      const QueueEntry entry = *queue_pop(queue_);
      if (auto refreshed = refresh_queued_bundle(entry); !refreshed) return refreshed;
      continue;
    }
    const ScaledNumber frontier = queue_.empty() ? ScaledNumber::zero() : queue_.front().bound;
    const auto outcome =
        select_candidate(selection_, stats_, desired_, queue_.size(), frontier, source_, context_, cancel_);
    if (!outcome) return std::unexpected(outcome.error());
    if (*outcome == SelectionOutcome::complete) {
      finish(false);
      return {};
    }
    if (*outcome == SelectionOutcome::emitted) continue;
    const QueueEntry entry = *queue_pop(queue_);
    auto processed = entry.kind == QueueEntryKind::Bundle ? take_from_bundle(entry) : expand(entry);
    if (!processed) return processed;
  }
}

}  // namespace

std::string node_surface(const std::vector<SearchNode>& nodes, std::uint64_t index) {
  std::u32string chars;
  std::string surface;
  write_node_surface(nodes, index, chars, surface);
  return surface;
}

PredictionResult<void> predict_search(PredictionSource& source, const PredictionContext& context,
                                      std::uint64_t desired_count, const CancelFlag* cancel, SearchStats& stats) {
  try {
    Search search(source, context, desired_count, cancel, stats);
    return search.run();
  } catch (const std::bad_alloc&) {
    return std::unexpected(resource_allocation_failed());
  }
}

}  // namespace tavn
