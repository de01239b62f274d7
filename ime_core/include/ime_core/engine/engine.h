#pragma once
// One loaded language engine. It is written only while its builder holds the only reference;
// once shared it is immutable and read by any number of threads without locks.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "ime_core/base/result.h"
#include "ime_core/engine/phrase_table.h"
#include "ime_core/format/imlx.h"

namespace tavn {

inline constexpr std::string_view kEngineSharedError =
    "engine assets are shared; finish asset loading before sharing";

// Fixed limits of the index builders; they enter the cache fingerprints.
inline constexpr std::size_t MAX_PREFIX_CHARS = 4;
inline constexpr std::size_t MAX_IDS_PER_KEY = 40;
inline constexpr std::size_t FALLBACK_WORDS = 16;
inline constexpr std::size_t MAX_EXTRA_STRINGS = 400000;
inline constexpr std::size_t MAX_PHRASES_PER_KEY = 20;
inline constexpr std::size_t MAX_ABBREV_COMBINATIONS = 16;

struct Engine {
  LexiconFile lexicon;
  // Placed between words when words are joined: the tsheg for Tibetan, a space elsewhere.
  std::string word_joiner;
  PhraseTable phrase_table;
};

// The text placed between words for a lexicon header language.
std::string_view word_joiner_for(std::string_view language);

// A new, unshared engine around an opened lexicon.
std::shared_ptr<Engine> make_engine(LexiconFile lexicon);

// The engine for writing, or the shared-engine error when another reference exists.
Result<Engine*> engine_for_writing(const std::shared_ptr<Engine>& engine);

// An asset file's whole content, or nothing when it cannot be read or is not valid UTF-8.
std::optional<std::string> read_asset_text(const std::filesystem::path& path);

}  // namespace tavn
