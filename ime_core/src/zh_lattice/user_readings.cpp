// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_lattice/user_readings.h"

#include <algorithm>

namespace tavn {

// Gives read access to a user's registered readings and choices, taken from the attached user
// model or, failing that, from the engine's layer. It keeps plain pointers into that source, which
// must outlive it. With neither source the lookups answer empty or false. Prefix search relies on
// the spelling index being sorted by text.
UserReadings::UserReadings(const EngineHandle& handle) {
  if (handle.user_model) {
    table_ = &handle.user_model->registered_reading_table;
    choice_ = &handle.user_model->choice;
  } else if (handle.layer) {
    table_ = &handle.layer->reading_table;
    choice_ = &handle.layer->choice;
  }
}

std::string_view UserReadings::word_text(std::uint32_t index) const {
  if (index >= word_count()) return {};
  return table_->rows[index].word;
}

double UserReadings::word_weight(std::uint32_t index) const {
  if (index >= word_count()) return 0.0;
  // Negative zero is the exact neutral start for a sum: adding it to any weight, even -0.0, leaves
  // that weight unchanged.
  double weight = -0.0;
  for (const auto& code : table_->rows[index].codes) weight += code.second;
  return weight;
}

std::span<const std::pair<std::string, std::size_t>> UserReadings::spellings() const {
  if (table_ == nullptr) return {};
  return table_->reading_index;
}

std::size_t UserReadings::spelling_lower_bound(std::string_view text) const {
  const auto list = spellings();
  return static_cast<std::size_t>(
      std::lower_bound(list.begin(), list.end(), text,
                       [](const auto& entry, std::string_view t) { return std::string_view(entry.first) < t; }) -
      list.begin());
}

// Spellings with this prefix sort directly from the prefix itself onwards, so checking the first
// one not below it is enough. In a list of "na" and "nin", "ni" lands on "nin" and matches. A
// spelling equal to the prefix counts too.
bool UserReadings::continues(std::string_view prefix) const {
  const auto list = spellings();
  const std::size_t at = spelling_lower_bound(prefix);
  return at < list.size() && std::string_view(list[at].first).starts_with(prefix);
}

bool UserReadings::protects_any() const {
  if (choice_ == nullptr) return false;
  if (!choice_->registered_readings.empty()) return true;
  return std::any_of(choice_->actors.begin(), choice_->actors.end(),
                     [](const auto& actor) { return !actor.second.features.empty(); });
}

// Matches registered words, or actor features for this text whose second part is unset.
// protects_any accepts any feature, so it can be true while no text passes here.
bool UserReadings::is_protected(std::string_view text) const {
  if (choice_ == nullptr) return false;
  if (choice_->registered_readings.find(text) != choice_->registered_readings.end()) return true;
  if (choice_->actors.empty()) return false;
  const ChoiceFeature feature{std::string(text), std::nullopt};
  return std::any_of(choice_->actors.begin(), choice_->actors.end(),
                     [&](const auto& actor) { return actor.second.features.contains(feature); });
}

}  // namespace tavn
