// SPDX-License-Identifier: Apache-2.0
#pragma once
// The forward pass over every segmentation of the context's trailing Chinese run: the mass of each
// two-token history after each character, under the mixture of the request's source. The search
// mostly grows the context by a character at a time, so the pass is kept in the source and only
// its new positions are computed.
#include <array>
#include <cstdint>
#include <memory>
#include <memory_resource>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ime_core/base/cancel_flag.h"
#include "ime_core/zh_prediction/history_token.h"
#include "ime_core/zh_prediction/prediction_status.h"
#include "ime_core/zh_prediction/prefix_range.h"
#include "ime_core/zh_prediction/scaled_interval.h"
#include "ime_core/zh_prediction/state_map.h"
#include "ime_core/zh_prediction/state_rows.h"

namespace tavn {

struct PredictionSource;
struct PredictionContext;

// A word start's kept knowledge of the words that extend its span.
struct StartExtensions {
  bool known = false;
  bool barren = false;
  std::shared_ptr<const PrefixGroup> group;
};

struct ContextLattice {
  std::string text;                       // T, the trailing Chinese run
  std::vector<std::size_t> boundaries;     // n + 1 character boundaries of T
  std::vector<std::uint64_t> handles;     // evidence handle of each prefix T[0, boundary j)
  std::vector<StateMap> maps;             // map t: the states after the first t characters
  std::vector<std::uint64_t> earliest;    // the first start still live at each position
  // Per position t, the starts j (ascending, each with states) whose span T[j, t) begins some
  // vocabulary word: only from these can a longer span to t + 1 be one.
  std::vector<std::vector<std::uint64_t>> word_starts;
  // Per position t, by index into word_starts[t], what the source knew of the words that strictly
  // extend T[j, t): the next characters' lattices, which share position t, look it up only once.
  // Only a group or a barren prefix is kept; either stays true for the request.
  std::vector<std::vector<StartExtensions>> start_extensions;
  // Per position, the rows of its map's states, by index, as the words that begin there found
  // them: the next character's lattices carry the same states again. Each names its state, so a
  // map that changed finds none of another's.
  std::vector<std::vector<StateRows>> state_rows;
  bool sentence_start = false;
  bool after_digit = false;

  std::uint64_t length() const { return boundaries.size() - 1; }
};

// A lattice memo position's children by (parent << 35 | bytes << 32 | the character's UTF-8
// bytes), in one open-addressed table of plain slots: the walk looks up about two per kernel call.
class LatticeChildren {
 public:
  explicit LatticeChildren(std::pmr::memory_resource* memory) : slots_(memory) {}
  // Room for `count` children before the table next grows.
  void reserve(std::size_t count);
  // The child's position, or null.
  const std::uint32_t* find(std::uint64_t key) const;
  // Files a key that is not present; on std::bad_alloc the table is as it was.
  void insert(std::uint64_t key, std::uint32_t id);
  std::size_t size() const { return size_; }

 private:
  // No key is zero (a character has at least one byte), so zero marks a free slot.
  struct Slot {
    std::uint64_t key = 0;
    std::uint32_t id = 0;
  };
  void rehash(std::size_t slot_count);

  std::pmr::vector<Slot> slots_;  // a power of two in size, never more than half full
  std::size_t size_ = 0;
};

// The vocabulary's match of one-character segments, by the character's bytes, in a small
// direct-mapped table: nearly every lattice position asks for the character that ends it, and the
// same few hundred characters end most positions of a request. A character that lands on a taken
// slot replaces it.
class CharacterMatches {
 public:
  // What the vocabulary gave for a character: its word, and whether some word begins with it.
  struct Match {
    std::optional<HistoryToken> token;
    bool word_prefix = false;
  };
  // The kept match of the character (one well-formed character of at most four bytes), or null.
  const Match* find(std::string_view character) const;
  void keep(std::string_view character, const Match& match);

 private:
  struct Slot {
    std::uint64_t key = 0;  // the character's length << 32 | its bytes; 0: free
    Match match;
  };
  std::vector<Slot> slots_;  // made on the first keep
};

// Every position the request's lattices computed, as a tree of run prefixes under the two context
// flags. The search hops between branches of one tree of contexts and a position depends only on
// its run prefix and the flags, so a branch it comes back to is copied, not computed again. Held
// by the request's source and bounded: once full it keeps what it has and takes nothing new. A
// failed pass drops it with the lattice.
struct ContextLatticeMemo {
  // The children's nodes come from the memory the request gives.
  explicit ContextLatticeMemo(std::pmr::memory_resource* memory = std::pmr::get_default_resource())
      : children(memory) {}

  // A position's states and word starts are runs of the two shared pools: recording one makes no
  // allocation of its own.
  struct Position {
    std::size_t states_begin = 0;
    std::size_t states_count = 0;
    std::size_t starts_begin = 0;
    std::size_t starts_count = 0;
    std::uint64_t earliest = 0;
    std::uint64_t handle = 0;
  };
  std::size_t max_positions = std::size_t{1} << 15;

  std::vector<Position> positions;
  std::vector<StateMap::value_type> states;
  std::vector<std::uint64_t> starts;
  LatticeChildren children;
  std::array<std::optional<std::uint32_t>, 4> roots;  // by sentence_start << 1 | after_digit
  CharacterMatches characters;

  // The nodes of the run the last pass walked, from position 0 on: the next run shares most of
  // them, and a node stands for its run prefix whichever lattice is cached.
  struct Walk {
    std::string text;
    std::size_t root = 0;
    std::vector<std::uint32_t> nodes;
  };
  Walk last;
};

// Adds mass to the state's entry; a zero mass changes nothing, so a state is present only with a
// mass that is not zero. Fails with "cancelled" or, for a
// broken mass, "scaled interval endpoints are inverted".
PredictionResult<void> add_state_mass(StateMap& map, const LatticeState& state, const ScaledInterval& mass,
                                      const CancelFlag* cancel);

// Takes the source's lattice out of it and brings it up to date for the context: positions it
// shares with the cached one are kept, those the memo holds copied, the rest computed. On a
// failure the lattice and the memo are dropped and the source holds none.
PredictionResult<ContextLattice> take_context_lattice(PredictionSource& source, const PredictionContext& context,
                                                      const CancelFlag* cancel);

// Puts the lattice back, replacing any other.
void store_context_lattice(PredictionSource& source, ContextLattice&& lattice);

}  // namespace tavn
