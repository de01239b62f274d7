// SPDX-License-Identifier: Apache-2.0
#pragma once
// The purpose of a writer transaction, on its own so that the model file store can take one
// without depending on the ownership machinery.
#include <cstdint>

namespace tavn {

// Chosen by the caller of an acquisition; a publication must name the same one.
enum class TransactionPurpose : std::uint8_t {
  ReadOnly = 0,           // attaching a model, snapshots, read-only jobs: never publishes
  AutomaticLearning = 1,  // learning from the user's own choices
  ExplicitFeedback = 2,
  Import = 3,             // import and conditional import
  Reset = 4,              // clearing the user lexicon
};

}  // namespace tavn
