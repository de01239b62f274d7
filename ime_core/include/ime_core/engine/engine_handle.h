// SPDX-License-Identifier: Apache-2.0
#pragma once
// What an engine owner holds: the shared engine, the learned state beside it and the owner's
// settings. Copies share the referenced parts; the layer and the overlay list change copy on write.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "ime_core/engine/engine.h"
#include "ime_core/user_model/user_model.h"

namespace tavn {

struct OverlayRecord;

// The in-memory learned state beside a read-only engine; read and written in place of the user
// model's tables when no model is attached.
struct UserLayer {
  UserWordTable user_words;
  UserWordTable reading_table;  // derived from the choice record's registered readings
  ChoiceModel choice;
  TextMap<double> cache_words;
  TextMap<double> cache_pairs;  // pair key: previous word, U+001F, word
  TextMap<double> volatile_words;
  PairTable volatile_pairs;
  double cache_total = 0.0;     // decayed sum of cache word increments
  double volatile_count = 0.0;  // words learned into the volatile words; never decayed
  double volatile_total = 0.0;  // decayed sum of volatile word increments
  bool incognito = false;       // the user asked that nothing typed now be kept
};

inline constexpr std::size_t kEngineOptionCount = 10;

struct EngineHandle {
  double cache_weight = 0.0;  // interpolation weight of the recency cache, in [0, 1]
  std::shared_ptr<const UserModel> user_model;
  std::shared_ptr<const Engine> engine;
  std::shared_ptr<const UserLayer> layer;
  // Overlay records; null is the empty list.
  std::shared_ptr<const std::vector<OverlayRecord>> overlays;
  std::array<bool, kEngineOptionCount> options{};
  // Switch B: 1 turns phrases on in completion; 2 marks the handle of an owner whose close was
  // published.
  std::uint8_t phrase_in_complete = 0;
};

// The handle of a freshly loaded engine: no cache weight, no model, an empty layer and overlay
// list, every option on, phrase-in-complete off.
EngineHandle make_engine_handle(std::shared_ptr<const Engine> engine);

// The choice table of the view: that of its user model, or that of its lexicon maps when no model
// is attached (choice_learning's user_layer_table writes it).
const ChoiceModel& view_choice_table(const EngineHandle& view);

// The texts the user rejected as candidates: of the attached user model, or of the engine's own
// model when none is attached.
const std::set<std::string, std::less<>>& rejected_candidates(const EngineHandle& view);

// Whether the text is in rejected_candidates(view).
bool is_rejected_text(const EngineHandle& view, std::string_view text);

}  // namespace tavn
