// SPDX-License-Identifier: Apache-2.0
#include <string>

#include "ime_core/aux_cache/aux_cache.h"
#include "seeds/asset_folder_seeds.h"
#include "seeds/seed_registry.h"

namespace {

// The kinds in the order the target numbers them.
struct CacheFile {
  char kind;
  const char* name;
  std::string_view suffix;
};
constexpr CacheFile kCacheFiles[] = {
    {0, "core", tavn::kCoreAuxSuffix},
    {1, "reading", tavn::kReadingAuxSuffix},
    {2, "s2t", tavn::kS2tAuxSuffix},
    {3, "segmentation", tavn::kSegmentationAuxSuffix},
    {4, "translit", tavn::kTranslitAuxSuffix},
};

std::string input(char kind, const std::string& lexicon, std::string_view cache) {
  std::string bytes(1, kind);
  bytes.append(lexicon).append(tavn::fuzz::kPartSeparator).append(cache);
  return bytes;
}

}  // namespace

// The caches the loader writes over each test language's lexicon, and a few damaged ones.
TAVN_FUZZ_SEEDS(caches) {
  tavn::fuzz::Seeds seeds;
  for (tavn::testdata::AssetLanguage language : tavn::testdata::kAllAssetLanguages) {
    const tavn::fuzz::LoadedAssetFolder folder = tavn::fuzz::loaded_asset_folder(language);
    const std::string prefix = tavn::fuzz::seed_language_name(language) + "-";
    for (const CacheFile& cache : kCacheFiles) {
      const auto file = folder.files.find(std::string(cache.suffix));
      // Only these languages read a translit cache.
      const bool reads = cache.kind != 4 || folder.language == "zh" || folder.language == "mvf";
      if (file == folder.files.end() || !reads) continue;
      seeds.emplace_back(prefix + cache.name, input(cache.kind, folder.lexicon, file->second));
      if (language != tavn::testdata::AssetLanguage::zh_v5) continue;
      // A section table that runs past the file, and a file cut in the middle of its sections.
      std::string long_section = file->second;
      if (long_section.size() >= 32) long_section[24 + 7] = '\x7F';
      seeds.emplace_back(prefix + cache.name + "-long-section", input(cache.kind, folder.lexicon, long_section));
      const std::string_view half = std::string_view(file->second).substr(0, file->second.size() / 2);
      seeds.emplace_back(prefix + cache.name + "-cut", input(cache.kind, folder.lexicon, half));
      if (cache.kind != 3) continue;
      // The longest word is the segmentation cache's last eight bytes; nothing but the file bounds it.
      std::string longest = file->second;
      longest.replace(longest.size() - 8, 8, 8, '\xFF');
      seeds.emplace_back(prefix + cache.name + "-longest-word-past-any-text",
                         input(cache.kind, folder.lexicon, longest));
    }
  }
  return seeds;
}
