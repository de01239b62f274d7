// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_input_preview/input_preview.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "ime_core/user_model/model_writer.h"

namespace tavn {
namespace {

// Turns typed keys into preview spans by a best-path search over the syllable edges of a parse.
// preview_chinese_input visits the nodes in ascending order, adding a log prior and penalties for
// each edge, and notes the winning step for each node in back. Tracing back from the last node
// gives the segments handed to check_input_progress. An open step stands for an unfinished final
// syllable, so it lands on the last node. Minus infinity marks a node that no reading has reached.
constexpr double kUnreached = -std::numeric_limits<double>::infinity();

// How the best reading reached a node.
struct BackStep {
  // The kind tells which of the fields below counts; the trace back tests for unreached before it
  // follows either of the other two.
  enum class Kind : std::uint8_t { unreached, edge, open } kind = Kind::unreached;
  std::uint32_t edge = 0;       // for an edge
  std::uint32_t from = 0;       // for an open step: the node the unfinished syllable starts at
  std::string_view prefix;      // for an open step: a canonical prefix held by the inventory
};

// Penalties add up: an edge that is both fuzzy and abbreviated carries both, and a typo edge
// corrected by transposition or cross_head carries the typo penalty and the transposition one.
double edge_penalty(const SyllableEdge& edge) {
  double penalty = 0.0;
  if (edge.fuzzy) penalty += kFuzzyEdgePenalty;
  if (edge.abbreviated) penalty += kAbbreviatedEdgePenalty;
  if (edge.typo) penalty += kTypoEdgePenalty;
  if (edge.correction == EdgeCorrection::transposition || edge.correction == EdgeCorrection::cross_head) {
    penalty += kTranspositionEdgePenalty;
  }
  return penalty;
}

// The best score of growing the prefix into a syllable; minus infinity when it grows into none.
double open_step_score(const OpenSpellingScores& scores, std::string_view prefix, double missing_weight) {
  const auto it = scores.find(prefix);
  if (it == scores.end()) return kUnreached;
  double best = kUnreached;
  for (const OpenSpellingScore& entry : it->second) {
    // An entry with prior -4 and three letters missing scores -4 + 3 * missing_weight.
    const double value = entry.prior + static_cast<double>(entry.missing) * missing_weight;
    if (!std::isnan(value) && value > best) best = value;
  }
  return best;
}

// Passes the keys on with no segments. Input that is not keys and a parse without a complete path
// both end here, so the caller gets a preview result and not a parse error.
Result<InputPreview> shown_raw(std::string_view raw, const CancelFlag* cancel) {
  return check_input_progress(raw, std::span<const InputSegment* const>(), cancel);
}

}  // namespace

Result<InputPreview> preview_chinese_input(const ChineseInputAssets& assets, std::string_view raw,
                                           const PreviewRequest& request, const CancelFlag* cancel) {
  if (is_cancelled(cancel)) return fail("cancelled");
  // The layout is cast to an enum below, so values out of range have to be turned away first.
  if (request.layout > 2) return fail("unknown Chinese input layout");
  const SyllableInventory& inventory = *assets.inventory;
  const bool several_keys = has_several_keys(raw);
  auto parsed = parse_chinese_keys(inventory, raw,
                                   {.layout = static_cast<ChineseInputLayout>(request.layout),
                                    .fuzzy_mask = request.fuzzy_mask,
                                    .several_keys = several_keys,
                                    .correction = request.correction ? CorrectionLevel::all : CorrectionLevel::off,
                                    .cancel = cancel});
  if (!parsed) {
    if (parsed.error() == KeyParseFailure::not_keys) return shown_raw(raw, cancel);
    return fail(std::string(key_parse_failure_text(parsed.error())));
  }
  const KeyParse& parse = *parsed;
  const std::size_t last = parse.node_count();
  const double missing_weight = several_keys ? kMissingLetterWeight : kSingleKeyMissingLetterWeight;

  // There is one slot per node, the end node included. Node 0 starts at 0.0, the score of having
  // read nothing.
  std::vector<double> best(last + 1, kUnreached);
  std::vector<BackStep> back(last + 1);
  best[0] = 0.0;
  // A single ascending pass relies on edges ending after the node they start at: best[node] is
  // then final by the time it is extended.
  for (std::size_t node = 0; node < last; ++node) {
    if (is_cancelled(cancel)) return fail("cancelled");
    if (!std::isfinite(best[node])) continue;
    const EdgeRange range = parse.node_edges[node];
    for (std::uint32_t e = range.first; e < range.end; ++e) {
      if (is_cancelled(cancel)) return fail("cancelled");
      const SyllableEdge& edge = parse.edges[e];
      const double score = best[node] + assets.syllable_prior[edge.syllable] + edge_penalty(edge);
      // The strict comparison keeps the first of equal scores, so edge order settles ties, and a
      // complete edge beats an equal open step from the same node.
      if (score > best[edge.end]) {
        best[edge.end] = score;
        back[edge.end] = {.kind = BackStep::Kind::edge, .edge = e, .from = 0, .prefix = {}};
      }
    }
    for (const std::string& prefix : syllable_at_key_position(inventory, parse, node)) {
      if (is_cancelled(cancel)) return fail("cancelled");
      // A prefix that grows into no syllable scores minus infinity, and the sum stays there, so
      // the comparison below drops it without a separate test.
      const double score = best[node] + open_step_score(assets.open_spelling_scores, prefix, missing_weight);
      if (score > best[last]) {
        best[last] = score;
        back[last] = {.kind = BackStep::Kind::open, .from = static_cast<std::uint32_t>(node), .prefix = prefix};
      }
    }
  }

  std::vector<SharedSegment> path;
  // Follows the steps from the end to node 0. If an open step from node 2 won at node 5 and an
  // edge from 0 won at node 2, the path receives the open segment first and the edge second, hence
  // the reversal afterwards.
  for (std::size_t node = last; node != 0;) {
    if (is_cancelled(cancel)) return fail("cancelled");
    const BackStep& step = back[node];
    // This can hold only for the last node, because a recorded step starts at a node that was
    // itself reached.
    if (step.kind == BackStep::Kind::unreached) return shown_raw(raw, cancel);
    if (step.kind == BackStep::Kind::edge) {
      const SyllableEdge& edge = parse.edges[step.edge];
      path.push_back(parse.segments.share(edge.segment));
      node = edge.start;
    } else {
      path.push_back(admit_open_layout_spans(parse, inventory, step.from, step.prefix));
      node = step.from;
    }
  }
  std::ranges::reverse(path);
  return check_input_progress(raw, path, cancel);
}

// Returns nullopt only when cancelled. The result has the shape
// {"keys":"...","spans":[{"start":0,"end":2,"kind":"...","text":"..."}]}, with an empty array when
// there are no spans.
std::optional<std::string> input_preview_json(const InputPreview& preview, const CancelFlag* cancel) {
  if (is_cancelled(cancel)) return std::nullopt;
  std::string out;
  // The sizes are estimates that save reallocations; longer text still fits, as the string grows.
  out.reserve(32 + preview.keys.size() + preview.spans.size() * 64);
  out.append("{\"keys\":");
  append_json_string_literal(out, preview.keys);
  out.append(",\"spans\":[");
  for (std::size_t i = 0; i < preview.spans.size(); ++i) {
    if (is_cancelled(cancel)) return std::nullopt;
    const PreviewSpan& span = preview.spans[i];
    if (i != 0) out.push_back(',');
    out.append("{\"start\":");
    out.append(std::to_string(span.start));
    out.append(",\"end\":");
    out.append(std::to_string(span.end));
    out.append(",\"kind\":");
    append_json_string_literal(out, segment_kind_name(span.kind));
    out.append(",\"text\":");
    append_json_string_literal(out, span.text);
    out.push_back('}');
  }
  out.append("]}");
  return out;
}

}  // namespace tavn
