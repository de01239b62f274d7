// SPDX-License-Identifier: Apache-2.0
#include "ime_core/engine_owner/choice_reading.h"

#include <algorithm>
#include <string>
#include <vector>

#include "ime_core/base/utf8.h"
#include "ime_core/choice_joined/reading_binding.h"
#include "ime_core/engine/user_layer.h"
#include "ime_core/format/lexicon_access.h"
#include "ime_core/pinyin/syllable_inventory.h"
#include "ime_core/zh_prediction/source_model.h"
#include "ime_core/zh_segmentation/chinese_character.h"

namespace tavn {
namespace {

constexpr std::size_t kMaxSurfaceCharacters = 8;

// The characters of a well-formed text, or nothing.
std::optional<std::vector<char32_t>> code_points(std::string_view text) {
  std::vector<char32_t> points;
  while (!text.empty()) {
    if (utf8_sequence_length(text) == 0) return std::nullopt;
    points.push_back(next_code_point(text));
  }
  return points;
}

bool canonical_surface(std::string_view surface, std::size_t& characters) {
  if (trim_unicode_white_space(surface) != surface) return false;
  const auto points = code_points(surface);
  if (!points || points->empty() || points->size() > kMaxSurfaceCharacters) return false;
  characters = points->size();
  return std::all_of(points->begin(), points->end(), is_chinese_character);
}

bool canonical_reading(const SyllableInventory& inventory, std::string_view reading, std::size_t characters) {
  std::size_t syllables = 0;
  std::size_t from = 0;
  for (;;) {
    const std::size_t at = reading.find('\'', from);
    const std::string_view syllable = reading.substr(from, at == std::string_view::npos ? at : at - from);
    if (syllable.empty()) return false;
    for (std::size_t i = 1; i < syllable.size(); ++i) {
      if (syllable[i] == 'v' && std::string_view("jqxy").find(syllable[i - 1]) != std::string_view::npos) return false;
    }
    if (std::find(inventory.syllables.begin(), inventory.syllables.end(), syllable) == inventory.syllables.end()) {
      return false;
    }
    ++syllables;
    if (at == std::string_view::npos) break;
    from = at + 1;
  }
  return syllables == characters;
}

// Adds the reading to the surface's set; true when it was not there yet.
bool insert_reading(ChoiceModel& choice, std::string_view surface, std::string_view reading) {
  auto& readings = choice.registered_readings;
  if (readings.find(surface) == readings.end() && readings.size() >= kRegisteredSurfaceLimit) {
    readings.erase(readings.begin());
  }
  return readings[std::string(surface)].emplace(reading).second;
}

}  // namespace

bool learnable_text(const UserModel* model, const Engine& engine, std::string_view text) {
  if (text.empty()) return false;
  if (model != nullptr && model->incognito) return false;
  return !is_blocked_text(model, engine, text);
}

Result<std::uint8_t> register_choice_reading(EngineHandle& view, std::string_view surface, std::string_view reading) {
  const Engine& engine = *view.engine;
  if (!engine.chinese || !engine.chinese->inventory) return fail("reading support requires a Chinese engine");
  if (!learnable_text(view.user_model.get(), engine, surface)) return fail("choice learning is disabled for this surface");
  std::size_t characters = 0;
  if (!canonical_surface(surface, characters)) return fail("invalid canonical choice surface");
  if (!canonical_reading(*engine.chinese->inventory, reading, characters)) return fail("invalid canonical choice reading");
  const auto known = find_word_id(engine.lexicon, surface);
  if (known && known->found && reading_admits_word(known->id, reading, view)) return kReadingInLexicon;
  if (characters == 1) return fail("selected character has no static reading support");

  // The lattice reads the registered readings through the table derived from them.
  if (view.user_model) {
    UserModel& model = user_model_make_mut(view.user_model);
    if (!insert_reading(model.choice, surface, reading)) return kReadingAlreadyRegistered;
    model.registered_reading_table = registered_reading_table(model.choice);
  } else {
    UserLayer& layer = engine_layer_make_mut(view.layer);
    if (!insert_reading(layer.choice, surface, reading)) return kReadingAlreadyRegistered;
    layer.reading_table = registered_reading_table(layer.choice);
  }
  return kReadingRegistered;
}

}  // namespace tavn
