// SPDX-License-Identifier: Apache-2.0
#pragma once
// One loaded language engine. It is written only while its builder holds the only reference;
// once shared it is immutable and read by any number of threads without locks.
#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ime_core/base/result.h"
#include "ime_core/core_aux/bigram_assets.h"
#include "ime_core/engine/asset_tables.h"
#include "ime_core/aux_cache/key_tables.h"
#include "ime_core/base/packed_array.h"
#include "ime_core/engine/phrase_table.h"
#include "ime_core/lexical_prefix_index/translit_key_list.h"
#include "ime_core/format/imlx.h"
#include "ime_core/engine/reading_index.h"
#include "ime_core/zh_segmentation/segmentation.h"

namespace tavn {

struct SyllableInventory;
struct ChineseInputAssets;
struct UserModel;
struct InitialPrior;
struct StaticIndex;

inline constexpr std::string_view kEngineSharedError =
    "engine assets are shared; finish asset loading before sharing";

// Fixed limits of the index builders; they enter the cache fingerprints.
inline constexpr std::size_t MAX_PREFIX_CHARS = 4;
inline constexpr std::size_t MAX_IDS_PER_KEY = 40;
inline constexpr std::size_t FALLBACK_WORDS = 16;
inline constexpr std::size_t MAX_EXTRA_STRINGS = 400000;
inline constexpr std::size_t MAX_PHRASES_PER_KEY = 20;
inline constexpr std::size_t MAX_ABBREV_COMBINATIONS = 16;

// One suffix of an mvf lexicon with its probability within its list.
struct MvfSuffixEntry {
  std::string text;
  double probability = 0.0;
  friend bool operator==(const MvfSuffixEntry&, const MvfSuffixEntry&) = default;
};
// Lists by (gender letter m/f/n, class letter v/c/a), e.g. "mv".
using MvfSuffixLists = std::map<std::string, std::vector<MvfSuffixEntry>, std::less<>>;

struct MvfSuffixIndex {
  PackedArray<std::uint32_t> source_ids;  // ascending word ids whose text starts with U+202F
  MvfSuffixLists lists;
};

// Words written with free variation selectors: their stripped texts with word ids, and the
// prefix table of the stripped texts.
struct FvsIndex {
  KeyList stripped;
  KeyIdTable prefixes;
};

// One denominator per bigram row and per trigram row.
struct NgramSums {
  PackedArray<std::uint64_t> bigram;
  PackedArray<std::uint64_t> trigram;
};

// The indexes derived from the lexicon alone: built by the index builders or viewed in the core
// cache.
struct CoreIndexes {
  KeyIdTable prefix_idx;
  NgramSums ngram_sums;
  PackedArray<WordCount> predict_fb;
  MvfSuffixIndex mvf_suffix;
  FvsIndex fvs_idx;
  KeyIdTable extra_first_word;  // first word of a multi-word extra string -> extra-string indexes
  KeyIdTable extra_prefix;      // 1-4 character prefixes of multi-word extra strings -> indexes
};

// Largest word count (at least 1) of runs of translit key entries: of each run of 8, and of each
// run of 2^k blocks of 64 from each block on (level k), so any range reads a handful of them.
struct TranslitPriorBlocks {
  std::vector<std::uint32_t> eights;
  std::vector<std::vector<std::uint32_t>> levels;
};

// What only a zh engine has. The two once-only caches start empty and are filled at most once,
// then read without locks.
struct ChineseEngineData {
  std::shared_ptr<const SyllableInventory> inventory;
  std::atomic<std::shared_ptr<const TranslitPriorBlocks>> translit_prior_blocks;
  std::atomic<std::shared_ptr<const ChineseInputAssets>> input_assets;
  // The lexicon's source identity, copied in at the end of the load.
  std::optional<std::array<std::uint8_t, 32>> source_identity;
  std::optional<S2tTables> s2t;  // simplified/traditional tables, when "_s2t.tsv" gave any
  ReadingIndex readings;         // from "_reading.tsv"
};

struct Engine {
  LexiconFile lexicon;
  // Placed between words when words are joined: the tsheg for Tibetan, a space elsewhere.
  std::string word_joiner;
  std::unique_ptr<ChineseEngineData> chinese;  // present only for header language zh

  CoreIndexes core;
  TranslitKeyList translit_keys;  // with its lexical prefix index
  KeyIdTable translit_buckets;    // translit prefix buckets
  PhraseTable phrase_table;

  EngineAssetTables assets;  // tables of the small asset files
  std::unique_ptr<const SegmentationModel> segmentation;  // zh with a version 5 lexicon only
  PackedArray<std::uint32_t> prediction_order;            // word ids by descending count
  StemBigramTable stem_bigram_table;
  NumberBigrams number_bigrams;

  // The sentence-start prior row (engine/prior_set.h): null until the first query builds it, then
  // set once and only read.
  mutable std::atomic<std::shared_ptr<const InitialPrior>> initial_prior_set;
  // The static vocabulary index of Chinese prediction: null until the first prediction publishes
  // it, then fixed.
  mutable std::atomic<std::shared_ptr<const StaticIndex>> static_index;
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
