// SPDX-License-Identifier: Apache-2.0
#include "ime_core/engine/engine.h"

#include "ime_core/base/utf8.h"
#include "ime_core/lexical_prefix_index/lexical_prefix_index.h"
#include "ime_core/pinyin/syllable_inventory.h"
#include "ime_core/platform/mapped_file.h"

namespace tavn {

std::string_view word_joiner_for(std::string_view language) {
  return language == "bo" ? std::string_view("\xE0\xBC\x8B") : std::string_view(" ");
}

std::shared_ptr<Engine> make_engine(LexiconFile lexicon) {
  auto engine = std::make_shared<Engine>();
  engine->word_joiner = std::string(word_joiner_for(lexicon.language));
  if (lexicon.language == "zh") {
    engine->chinese = std::make_unique<ChineseEngineData>();
    engine->chinese->inventory = std::make_shared<const SyllableInventory>(build_syllable_inventory());
    // The key list is still empty; its index holds the root and the syllable ranges.
    build_lexical_prefix_index(engine->translit_keys, engine->chinese->inventory.get());
  }
  engine->lexicon = std::move(lexicon);
  return engine;
}

Result<Engine*> engine_for_writing(const std::shared_ptr<Engine>& engine) {
  if (!engine || engine.use_count() != 1) return fail(std::string(kEngineSharedError));
  return engine.get();
}

std::optional<std::string> read_asset_text(const std::filesystem::path& path) {
  auto file = MappedFile::open(path);
  if (!file) return std::nullopt;
  std::string text(as_text(file->bytes()));
  if (!is_valid_utf8(text)) return std::nullopt;
  return text;
}

}  // namespace tavn
