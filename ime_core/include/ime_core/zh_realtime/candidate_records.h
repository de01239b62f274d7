// SPDX-License-Identifier: Apache-2.0
#pragma once
// The records in which candidates travel between the stages of realtime decoding and out of it:
// the display record, the scored realtime candidate, the lead item, the native choice (how a
// published candidate was read from the word graph) and the explanation record of a first word.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "ime_core/pinyin/key_parse.h"
#include "ime_core/sha256/sha256.h"

namespace tavn {

// What a page shows; also the display part of the richer records below.
struct PublishedCandidate {
  std::string text;
  std::optional<std::string> readings;  // spellings joined by apostrophes, or a first word's spelling
  std::optional<std::string> tokens;    // word texts joined by U+001F
  double ui_score = 0.0;
  std::uint64_t key_count = 0;  // bytes of the raw key string the candidate consumes
};

// One arc of a native choice: an owned copy of a word-graph arc.
struct SegmentText {
  std::string text;
  std::string reading;
  std::array<std::uint16_t, 8> syllable_ends{};
  std::uint64_t ordinal = 0;  // the arc's index in its graph
  std::uint64_t start = 0;
  std::uint64_t end = 0;
  double bonus = 0.0;
  std::uint32_t word = 0;  // WordRef
  std::int32_t raw_start = 0;  // byte offsets in the raw keys; -1 at a separator position
  std::int32_t raw_end = 0;
  bool exact = false;
  bool narrow = false;
  bool lexical = false;
  bool unedited = false;
  bool start_pending = false;
  bool end_pending = false;
  std::uint8_t mode = 0;
  std::uint8_t flags = 0;
  friend bool operator==(const SegmentText&, const SegmentText&) = default;
};

// A spelling piece whose text is an owned copy.
using InputTrace = SpellingPiece;
using SharedInputTraces = std::shared_ptr<const std::vector<InputTrace>>;

// The part of a realtime query that identifies a native choice.
struct CanonicalQuery {
  std::string keys;
  std::vector<std::string> context;
  std::uint32_t layout = 0;
  std::uint32_t fuzzy_mask = 0;
  bool traditional = false;
  friend bool operator==(const CanonicalQuery&, const CanonicalQuery&) = default;
};

enum class ChoiceOrigin : std::uint8_t { sentence = 0, whole = 1, partial = 2 };

// "sentence", "whole" or "partial".
std::string_view choice_origin_name(ChoiceOrigin origin);

// Made unbound with an all-zero digest; the query is bound and the digest stored once.
struct NativeChoice {
  PublishedCandidate display;
  std::vector<SegmentText> segments;           // one per arc, in path order
  std::vector<SharedInputTraces> input_traces;  // one list per arc, in path order
  std::optional<std::string> context_tail;      // the transition state's left context when built
  std::optional<CanonicalQuery> bound_query;
  double raw_score = 0.0;
  double ranking_score = 0.0;
  Sha256Digest digest{};
  bool characters_only = false;
  ChoiceOrigin origin = ChoiceOrigin::sentence;
};

// Where a lead item's native choice comes from.
enum class LeadSource : std::uint8_t { boxed_choice = 0, first_word_score = 1, none = 2 };

struct LeadItem {
  LeadSource source = LeadSource::none;
  std::shared_ptr<NativeChoice> choice;  // source boxed_choice
  std::uint64_t score_index = 0;         // source first_word_score: index into the first-word scores
  double raw_score = 0.0;                // read for source first_word_score only
  PublishedCandidate display;
  std::uint8_t flags = 0;  // carried unchanged into the product
};

// A sentence read along a path of arcs.
struct SentenceOrigin {
  std::vector<std::uint64_t> arc_path;
  std::uint8_t sentence_class = 0;  // 1 or 3 when the mode is 1 or 3, else 0
};

// A whole candidate of the realtime scores.
struct WholeOrigin {
  std::uint64_t first_index = 0;
};

struct RealtimeCandidate {
  PublishedCandidate display;
  std::variant<SentenceOrigin, WholeOrigin> origin;
  double rank_score = 0.0;
  double raw_score = 0.0;
  std::array<bool, 4> flag_bits{};  // bits 0 to 3 of the OR of the arcs' flags
  std::uint8_t mode = 0;            // OR of the arcs' modes
};

// The class of a sentence with this mode.
constexpr std::uint8_t sentence_class_of_mode(std::uint8_t mode) {
  return mode == 1 || mode == 3 ? mode : 0;
}

struct ExplanationRecord {
  PublishedCandidate display;
  double raw_score = 0.0;  // the first-word raw score the candidate came from
  std::string word_text;   // the arc's word text before display conversion
};

// Equal text, key count, readings and tokens (absent only equals absent) and ui score bits, so
// +0.0 and -0.0 differ.
bool same_display(const PublishedCandidate& a, const PublishedCandidate& b);
inline bool same_display(const RealtimeCandidate& a, const RealtimeCandidate& b) {
  return same_display(a.display, b.display);
}
inline bool same_display(const ExplanationRecord& a, const ExplanationRecord& b) {
  return same_display(a.display, b.display);
}

// Both sentences of equal class and path, or both wholes of equal first index.
bool same_origin(const RealtimeCandidate& a, const RealtimeCandidate& b);

}  // namespace tavn
