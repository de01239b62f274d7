#pragma once
// The forward pass over every segmentation of the context's trailing Chinese run: the mass of each
// two-token history after each character, under the mixture of the request's source. The search
// mostly grows the context by a character at a time, so the pass is kept in the source and only
// its new positions are computed.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "ime_core/base/cancel_flag.h"
#include "ime_core/zh_prediction/history_token.h"
#include "ime_core/zh_prediction/prediction_status.h"
#include "ime_core/zh_prediction/scaled_interval.h"

namespace tavn {

struct PredictionSource;
struct PredictionContext;

// A state is present only with a mass that is not zero.
using StateMap = std::map<LatticeState, ScaledInterval>;

struct ContextLattice {
  std::string text;                       // T, the trailing Chinese run
  std::vector<std::size_t> boundaries;     // n + 1 character boundaries of T
  std::vector<std::uint64_t> handles;     // evidence handle of each prefix T[0, boundary j)
  std::vector<StateMap> maps;             // map t: the states after the first t characters
  std::vector<std::uint64_t> earliest;    // the first start still live at each position
  bool sentence_start = false;
  bool after_digit = false;

  std::uint64_t length() const { return boundaries.size() - 1; }
};

// Adds mass to the state's entry; a zero mass changes nothing. Fails with "cancelled" or, for a
// broken mass, "scaled interval endpoints are inverted".
PredictionResult<void> add_state_mass(StateMap& map, const LatticeState& state, const ScaledInterval& mass,
                                      const CancelFlag* cancel);

// Takes the source's lattice out of it and brings it up to date for the context: positions it
// shares with the cached one are kept, the rest computed. On a failure the lattice is dropped and
// the source holds none.
PredictionResult<ContextLattice> take_context_lattice(PredictionSource& source, const PredictionContext& context,
                                                      const CancelFlag* cancel);

// Puts the lattice back, replacing any other.
void store_context_lattice(PredictionSource& source, ContextLattice&& lattice);

}  // namespace tavn
