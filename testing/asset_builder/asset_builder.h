// SPDX-License-Identifier: Apache-2.0
#pragma once
// Writes a language's asset folder for tests and benchmarks: a small lexicon "<lang>.imlx" and
// the asset files its loader reads beside it, for each of the six languages. Any file can be left
// out or damaged, so that a test shows what the loader does without it.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace tavn::testdata {

enum class AssetLanguage { bo, mvf, zh_v3, zh_v5, ug, kk_arab, mn_cyrl };

inline constexpr AssetLanguage kAllAssetLanguages[] = {AssetLanguage::bo,    AssetLanguage::mvf,
                                                       AssetLanguage::zh_v3, AssetLanguage::zh_v5,
                                                       AssetLanguage::ug,    AssetLanguage::kk_arab,
                                                       AssetLanguage::mn_cyrl};

// The lexicon header's language code ("zh" for both Chinese variants).
std::string language_code(AssetLanguage language);

enum class AssetDamage {
  missing,     // the file is not written (or is removed)
  not_utf8,    // a byte that is never UTF-8 is appended
  unparsable,  // the content is replaced by a line without a TAB
  truncated,   // only the first half of the bytes is kept
  bad_magic,   // the first four bytes are overwritten (for caches and the lexicon)
};

// A word added to a language's own few, with its count and its translit key.
struct AssetWord {
  std::string text;
  std::uint32_t count = 1;
  std::string key;
};

struct AssetFolderOptions {
  // Damage by file suffix, e.g. {"_keymap.tsv", AssetDamage::missing}; ".imlx" names the lexicon.
  std::map<std::string, AssetDamage> damage;
  // Written into the lexicon and the word files after the language's own words.
  std::vector<AssetWord> extra_words{};
};

struct AssetFolder {
  std::filesystem::path directory;
  std::filesystem::path lexicon;  // directory / "<lang>.imlx"
  std::string language;           // header language code
  std::vector<std::string> suffixes;  // the asset files written, by suffix, before any damage

  std::filesystem::path file(std::string_view suffix) const { return directory / (language + std::string(suffix)); }
};

// The asset file suffixes the builder writes for a language, in the loader's reading order.
std::vector<std::string> asset_suffixes(AssetLanguage language);

// Writes the folder (the directory is created when needed); throws std::runtime_error when a file
// cannot be written.
AssetFolder build_asset_folder(AssetLanguage language, const std::filesystem::path& directory,
                               const AssetFolderOptions& options = {});

// Damages one existing file (or removes it for `missing`); used for caches written by a load.
void damage_asset_file(const std::filesystem::path& path, AssetDamage damage);

}  // namespace tavn::testdata
