// SPDX-License-Identifier: Apache-2.0
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "asset_builder/asset_builder.h"
#include "ime_core/engine/engine_load.h"
#include "ime_core/pinyin/syllable_inventory.h"
#include "input_assets_writer/input_assets_writer.h"
#include "seeds/seed_registry.h"
#include "temp_dir/temp_dir.h"

namespace {

using tavn::testdata::InputAssetFields;

// Builds input asset blobs in memory and appends the keys that are to be previewed against them.
// One set of valid fields, made from the built-in syllable inventory and a synthetic prior, is the
// base: it is written out as it is, and copied once for each damaged seed. One further blob comes
// from a real engine loaded from a temporary asset folder, so that path needs disk access while
// the seeds are made.
constexpr tavn::InputAssetParent kParent = {0x5a, 0x11, 0x2b, 7};

// A prior that falls with the syllable id: every value finite and below zero.
std::vector<double> falling_prior(std::size_t count) {
  std::vector<double> prior(count);
  // The offset of 2 keeps the first value below zero: id 0 gives -ln 2, about -0.69, whereas an
  // offset of 1 would give ln 1, which is 0.
  for (std::size_t i = 0; i < count; ++i) prior[i] = -std::log(static_cast<double>(i + 2));
  return prior;
}

// The blob a loaded zh engine derives from its own lexicon.
std::string derived_blob() {
  // Declared first, so it is destroyed last: the folder has to outlast the engine that is loaded
  // from the files in it.
  tavn::testdata::TempDir dir;
  const auto folder = tavn::testdata::build_asset_folder(tavn::testdata::AssetLanguage::zh_v5, dir.path());
  auto engine = tavn::load_engine_assets(folder.lexicon, {});
  // Throwing stops the run with the loader's message rather than letting a seed be made from a
  // missing engine.
  if (!engine) throw std::runtime_error(engine.error());
  auto blob = tavn::testdata::derive_input_asset_blob(*engine->engine);
  if (!blob) throw std::runtime_error(blob.error());
  return *blob;
}

}  // namespace

// Valid blobs followed by keys to preview, and blobs with one field damaged.
TAVN_FUZZ_SEEDS(input_assets) {
  const tavn::SyllableInventory inventory = tavn::build_syllable_inventory();
  const InputAssetFields valid =
      tavn::testdata::input_asset_fields(inventory, kParent, falling_prior(inventory.syllables.size()));
  const std::string blob = tavn::testdata::write_input_asset_blob(valid);
  tavn::fuzz::Seeds seeds = {
      {"valid", blob},
      {"valid-keys", blob + "nihaozhongguo"},
      {"valid-typo-keys", blob + "zhonguoren'xian;sh"},
      {"valid-digits", blob + "ni3hao3 a'b"},
      {"derived-keys", derived_blob() + "zhongguoren"},
  };
  // Every call starts from a fresh copy of the valid fields, so each seed carries one change and
  // damage never adds up from seed to seed.
  auto damaged = [&](std::string name, auto change) {
    InputAssetFields fields = valid;
    change(fields);
    seeds.emplace_back(std::move(name), tavn::testdata::write_input_asset_blob(fields) + "nihao");
  };
  damaged("short", [](InputAssetFields& f) { f.length = tavn::kInputAssetBlobSize - 8; });
  damaged("magic", [](InputAssetFields& f) { f.magic = "TVINPUT2"; });
  damaged("version", [](InputAssetFields& f) { f.version = 2; });
  // The count goes up by one while the prior keeps its length, so the two no longer agree.
  damaged("count", [](InputAssetFields& f) { f.syllable_count += 1; });
  damaged("zero-parent", [](InputAssetFields& f) { f.parent = {}; });
  // XOR with 1 flips the lowest bit, so the byte differs from the valid one whatever its value is.
  damaged("mapping", [](InputAssetFields& f) { f.mapping_fingerprint[0] ^= 1; });
  damaged("algorithm", [](InputAssetFields& f) { f.algorithm[31] = '2'; });
  damaged("digest", [](InputAssetFields& f) { f.payload_digest = tavn::Sha256Digest{}; });
  damaged("positive-prior", [](InputAssetFields& f) { f.prior[3] = 0.5; });
  // The NaN sits in the first entry and the infinity below in the last, so a check that misses
  // either end of the table shows up.
  damaged("nan-prior", [](InputAssetFields& f) { f.prior[0] = std::numeric_limits<double>::quiet_NaN(); });
  damaged("infinite-prior", [](InputAssetFields& f) { f.prior.back() = -std::numeric_limits<double>::infinity(); });
  return seeds;
}
