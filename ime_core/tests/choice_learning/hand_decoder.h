// SPDX-License-Identifier: Apache-2.0
#pragma once
// A decoder of hand-made paths for the weight solve: every decode scores the paths with the live
// choice weights exactly as the realtime decoder adds them, publishes them best first, sealed for
// the query, and replays a target's path the same way. Hooks let a test change what one decode or
// replay hands back.
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ime_core/choice_identity/canonical_choice_json.h"
#include "ime_core/choice_identity/native_choice_digest.h"
#include "ime_core/choice_learning/solve_decoder.h"
#include "ime_core/terminal_score/observed_score.h"

namespace tavn::testdata {

struct HandPath {
  std::string text;
  std::vector<RetainedSegmentScore> tokens;  // word, previous word, two parts
  std::vector<TerminalTerm> terms;
  bool whole = false;
  std::optional<std::uint64_t> key_count;  // every key when absent
};

inline ChoiceFeature word(std::string text) { return {std::move(text), std::nullopt}; }
inline ChoiceFeature pair(std::string first, std::string second) { return {std::move(first), std::move(second)}; }

class HandDecoder {
 public:
  std::vector<HandPath> paths;
  std::function<void(DecodedQuery&, int decode)> after_decode;  // decode counts from 1
  std::function<void(RetainedPath&, int replay)> after_replay;
  int decodes = 0;
  int replays = 0;

  ChoiceDecoder decoder() {
    return {[this](const EngineHandle& view, const RealtimeQuery& query) { return decode(view, query); },
            [this](const EngineHandle& view, const RealtimeQuery& query, const NativeChoice& record) {
              return replay(view, query, record);
            }};
  }

  // A path's row as the decoder would score it now, sealed for the query.
  static Result<RetainedPath> row(const HandPath& path, const ChoiceModel& live, const RealtimeQuery& query) {
    RetainedPath row;
    row.scores.whole = path.whole;
    row.scores.segments = path.tokens;
    for (const TerminalTerm& term : path.terms) row.scores.terms.slots[row.scores.terms.count++] = term;
    NativeChoice& choice = row.choice;
    choice.display.text = path.text;
    choice.display.key_count = path.key_count.value_or(query.keys.size());
    choice.origin = path.whole ? ChoiceOrigin::whole : ChoiceOrigin::sentence;
    std::string tokens;
    for (const RetainedSegmentScore& token : path.tokens) {
      SegmentText arc;
      arc.text = token.text;
      arc.start = choice.segments.size();
      arc.end = arc.start + 1;
      choice.segments.push_back(arc);
      choice.input_traces.push_back(std::make_shared<const std::vector<InputTrace>>());
      if (!tokens.empty()) tokens.push_back('\x1f');
      tokens += token.text;
    }
    if (!path.whole) choice.display.tokens = tokens;
    auto observed = recompute_observed_score(row, live);
    if (!observed) return std::unexpected(observed.error());
    choice.raw_score = observed->path;
    choice.ranking_score = observed->ordering;
    if (auto sealed = native_choice_digest(choice, query); !sealed) return std::unexpected(sealed.error());
    row.identity = query_identity_digest(choice);
    row.complete = choice.display.key_count == query.keys.size();
    return row;
  }

  Result<DecodedQuery> decode(const EngineHandle& view, const RealtimeQuery& query) {
    DecodedQuery decoded;
    for (const HandPath& path : paths) {
      auto scored = row(path, view_choice_table(view), query);
      if (!scored) return std::unexpected(scored.error());
      decoded.rows.push_back(std::move(*scored));
    }
    std::stable_sort(decoded.rows.begin(), decoded.rows.end(), [](const RetainedPath& a, const RetainedPath& b) {
      return a.choice.ranking_score > b.choice.ranking_score;
    });
    for (const RetainedPath& r : decoded.rows) {
      decoded.records.emplace_back(r.choice);
      decoded.actions.push_back(r.choice.display);
    }
    decoded.consumed_key_bytes = query.keys.size();
    if (after_decode) after_decode(decoded, ++decodes);
    else ++decodes;
    return decoded;
  }

  Result<RetainedPath> replay(const EngineHandle& view, const RealtimeQuery& query, const NativeChoice& record) {
    const auto found = std::find_if(paths.begin(), paths.end(),
                                    [&](const HandPath& p) { return p.text == record.display.text; });
    if (found == paths.end()) return std::unexpected(std::string("no such hand-made path"));
    auto scored = row(*found, view_choice_table(view), query);
    if (!scored) return scored;
    RetainedPath path = std::move(*scored);
    NativeChoice replayed = query_record_clone(record);
    replayed.raw_score = path.choice.raw_score;
    replayed.ranking_score = path.choice.ranking_score;
    path.choice = std::move(replayed);
    path.identity.clear();
    if (after_replay) after_replay(path, ++replays);
    else ++replays;
    return path;
  }

  // The sealed record of a path as the first decode publishes it.
  NativeChoice record_of(const std::string& text, const ChoiceModel& live, const RealtimeQuery& query) const {
    for (const HandPath& path : paths) {
      if (path.text == text) return row(path, live, query).value().choice;
    }
    return {};
  }
};

}  // namespace tavn::testdata
