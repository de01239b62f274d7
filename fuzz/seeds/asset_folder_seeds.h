// SPDX-License-Identifier: Apache-2.0
#pragma once
// Asset folders of the test languages for the seeds of the targets that read a file beside a
// lexicon: the folder written by the asset builder, loaded once so that the loader writes its caches.
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>

#include "asset_builder/asset_builder.h"
#include "ime_core/engine/engine_load.h"
#include "support/lexicon_parts.h"
#include "temp_dir/temp_dir.h"

namespace tavn::fuzz {

struct LoadedAssetFolder {
  std::string language;                      // header language code
  std::string lexicon;                       // the lexicon's bytes
  std::map<std::string, std::string> files;  // every other file of the folder by suffix, caches included
};

inline LoadedAssetFolder loaded_asset_folder(testdata::AssetLanguage language) {
  testdata::TempDir dir;
  const testdata::AssetFolder folder = testdata::build_asset_folder(language, dir.path());
  EngineLoadOptions options;
  options.write_caches = true;
  if (auto engine = load_engine_assets(folder.lexicon, options); !engine) throw std::runtime_error(engine.error());
  LoadedAssetFolder loaded{folder.language, testdata::read_file(folder.lexicon), {}};
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    const std::string name = entry.path().filename().string();
    if (entry.path() == folder.lexicon || !name.starts_with(folder.language + "_")) continue;
    loaded.files[name.substr(folder.language.size())] = testdata::read_file(entry.path());
  }
  return loaded;
}

// Names of the test languages in the seeds' file names.
inline std::string seed_language_name(testdata::AssetLanguage language) {
  switch (language) {
    case testdata::AssetLanguage::zh_v3: return "zh3";
    case testdata::AssetLanguage::zh_v5: return "zh5";
    default: return testdata::language_code(language);
  }
}

}  // namespace tavn::fuzz
