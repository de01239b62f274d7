// SPDX-License-Identifier: Apache-2.0
#pragma once
// The records of one realtime query's word transitions: histories, shared row chains read in
// place from the lexicon, the interned contexts with their one-word memo, and the state that owns
// them. The state grows while the query runs and never evicts; context indexes stay valid to the end.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ime_core/format/lexicon_access.h"
#include "ime_core/zh_lattice/lattice_arc.h"
#include "ime_core/zh_realtime/composing_log_memo.h"

namespace tavn {

struct Engine;
struct UserLayer;
struct UserModel;
struct ChoiceModel;
struct UserWordTable;
struct PersonalEvidence;
struct SuccessorTable;
class TransitionMemo;

// "<s>" as a word id; it sorts after every other id.
inline constexpr std::uint32_t kSentenceStartWord = kSentenceStartWordId;
// Ids with this bit set name entries of the user layer's word table.
inline constexpr std::uint32_t kUserWordBit = kReadingWordBit;

inline bool is_user_word(std::uint32_t word) { return (word & kUserWordBit) != 0 && word != kSentenceStartWord; }

// The two words before a transition. An absent word's id does not take part in comparisons.
struct WordHistory {
  std::optional<std::uint32_t> previous;
  std::optional<std::uint32_t> last;
  friend bool operator==(const WordHistory&, const WordHistory&) = default;
};

struct WordHistoryHash {
  std::size_t operator()(const WordHistory& h) const noexcept {
    const std::uint64_t a = h.previous ? (std::uint64_t{1} << 32) | *h.previous : 0;
    const std::uint64_t b = h.last ? (std::uint64_t{1} << 32) | *h.last : 0;
    return static_cast<std::size_t>((a * 0x9E3779B97F4A7C15ull) ^ (b + 0x632BE59BD9B4E019ull + (a << 6)));
  }
};

// Context indexes of one query by a history and whether it was asked at sentence start. Every
// stage asks for the same few histories over and over; one probe of a flat table answers them
// without hashing node maps or allocating.
class HistoryIndex {
 public:
  static constexpr std::uint64_t kAbsent = ~std::uint64_t{0};

  // The index stored for the history, or kAbsent.
  std::uint64_t find(const WordHistory& history, bool at_sentence_start) const;
  // Stores the index of a history not stored yet.
  void insert(const WordHistory& history, bool at_sentence_start, std::uint64_t index);
  std::size_t size() const { return used_; }

 private:
  struct Slot {
    std::uint64_t words = 0;  // previous << 32 | last, absent words as 0
    std::uint32_t tag = 0;    // 0 for an empty slot, else the used bit and the presence bits
    std::uint64_t index = 0;
  };
  void grow();

  std::vector<Slot> slots_;  // a power of two, at most half full
  std::size_t used_ = 0;
};

enum class RowInterpolation : std::uint64_t {
  Replacing = 0,      // the lower order answers only for words the row does not list
  Interpolating = 1,  // the lower order is always mixed in with the backoff mass
  NoTopRow = 2,       // only the parent and the flags count
};

enum class TransitionRowKind : std::uint64_t {
  PlainCounts = 0,
  DiscountedCounts = 1,
  Probabilities = 2,  // items ascending by word id, values in units of 1 / scale
};

// The top row of a context and the lower-order row under it. Items point into the mapped lexicon.
struct TransitionRow {
  RowInterpolation interpolation = RowInterpolation::NoTopRow;
  double backoff_mass = 0.0;
  TransitionRowKind kind = TransitionRowKind::PlainCounts;
  double discount = 0.0;  // DiscountedCounts
  RowSlice items;
  std::uint32_t scale = 0;  // Probabilities
  double total = 0.0;       // count kinds: the denominator
  double weight = 0.0;      // multiplies the row's own probabilities
  std::shared_ptr<const TransitionRow> parent;
  bool no_context = false;         // the history has no row at all: the base probability stands
  bool probability_model = false;  // the rows come from a probability lexicon
};

using ChoicePairWeights = std::map<std::string, double, std::less<>>;

// One distinct (normalised history, at sentence start) of the query, in the order of first use.
struct TransitionContext {
  bool memo_present = false;
  std::uint32_t memo_word = 0;
  double memo_score = 0.0;
  std::optional<std::string> text;  // the last word's text, or at sentence start the left context
  std::shared_ptr<const TransitionRow> rows;
  std::shared_ptr<const PersonalEvidence> evidence;
  const ChoicePairWeights* choice_pairs = nullptr;  // inside the choice model; null when none
  std::shared_ptr<const SuccessorTable> successors;  // built by the forward search at most once
  std::uint32_t memo_context = 0;  // the context's number in the composition's memo, when there is one
};

// What a query reads: the engine, its user layer, and the attached user model when there is one.
struct TransitionQueryContext {
  const Engine* engine = nullptr;
  const UserLayer* layer = nullptr;
  const UserModel* user_model = nullptr;

  const ChoiceModel& choice() const;
  // The user-layer words that ids with kUserWordBit name: the rows of the learned readings.
  const UserWordTable& user_words() const;
};

struct WordTransitionInputs {
  std::string_view text;  // borrowed from the lexicon or the user word table
  double base_probability = 0.0;
  double static_evidence_count = 0.0;
  double choice_word_weight = 0.0;
  std::uint32_t word = 0;
};

// Personal evidence of the query and of each context's last word (keyed by the word, absent
// last word included).
struct PersonalEvidenceStore {
  std::shared_ptr<const PersonalEvidence> sentence_start;
  std::shared_ptr<const PersonalEvidence> query;
  std::unordered_map<std::optional<std::uint32_t>, std::shared_ptr<const PersonalEvidence>> context_cache;
};

struct TransitionCounters {
  std::uint64_t transition_calls = 0;  // scores actually computed
  std::uint64_t requests = 0;
  std::uint64_t memo_hits = 0;
};

struct TransitionState {
  std::vector<TransitionContext> contexts;
  WordHistory left_context;
  std::optional<std::string> left_context_text;
  TransitionQueryContext query;
  PersonalEvidenceStore evidence;
  std::unordered_map<std::uint32_t, std::shared_ptr<const TransitionRow>> bigram_rows;  // null: none
  std::unordered_map<WordHistory, std::shared_ptr<const TransitionRow>, WordHistoryHash> row_cache;
  HistoryIndex resolved;  // the histories asked so far, as asked
  HistoryIndex interned;  // the normalised histories with their contexts
  std::optional<WordTransitionInputs> last_word_inputs;
  ComposingLogMemo composing_logs;
  TransitionCounters counters;
  bool choice_weights_off = false;  // neither word nor pair weights; read by the LM query
  bool no_word_weights = false;
  std::unordered_map<std::uint32_t, double> choice_weight_memo;  // for the LM query
  // Scores kept from the composition's earlier queries: consulted where a score would be
  // computed, so every counter above counts as without it. Null: none.
  TransitionMemo* memo = nullptr;
};

}  // namespace tavn
