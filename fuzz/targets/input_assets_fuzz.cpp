// SPDX-License-Identifier: Apache-2.0
// The Chinese input asset blob reader: the input's first kInputAssetBlobSize bytes checked as a
// blob as they are, then again with the header, the bindings and the payload digest made right,
// so that any payload reaches the prior's own checks. Assets that load preview the rest of the
// input as keys, in every layout, with fuzzy and typo options, and the preview is written as JSON.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "ime_core/pinyin/syllable_fingerprints.h"
#include "ime_core/pinyin/syllable_inventory.h"
#include "ime_core/zh_input_assets/input_asset_blob.h"
#include "ime_core/zh_input_preview/input_preview.h"
#include "support/fuzz_input.h"

namespace {

namespace field = tavn::input_asset_field;

const std::shared_ptr<const tavn::SyllableInventory>& inventory() {
  static const auto made = std::make_shared<const tavn::SyllableInventory>(tavn::build_syllable_inventory());
  return made;
}

void put_u32(std::string& blob, std::size_t offset, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) blob[offset + i] = static_cast<char>(value >> (8 * i));
}

template <std::size_t N>
void put_bytes(std::string& blob, std::size_t offset, const std::array<std::uint8_t, N>& bytes) {
  std::memcpy(blob.data() + offset, bytes.data(), N);
}

tavn::InputAssetParent parent_of(std::string_view blob) {
  tavn::InputAssetParent parent{};
  if (blob.size() >= field::kParent + parent.size()) {
    std::memcpy(parent.data(), blob.data() + field::kParent, parent.size());
  }
  return parent;
}

// The blob with everything but the payload made to check; the payload is the input's, cut or
// padded with zeros to the blob's length.
std::string repaired(std::string_view input, const tavn::InputAssetParent& parent) {
  std::string blob(input.substr(0, tavn::kInputAssetBlobSize));
  blob.resize(tavn::kInputAssetBlobSize, '\0');
  std::memcpy(blob.data() + field::kMagic, tavn::kInputAssetMagic.data(), tavn::kInputAssetMagic.size());
  put_u32(blob, field::kVersion, tavn::kInputAssetVersion);
  put_u32(blob, field::kHeaderSize, tavn::kInputAssetHeaderSize);
  put_u32(blob, field::kSyllableCount, static_cast<std::uint32_t>(inventory()->syllables.size()));
  put_u32(blob, field::kOne, 1);
  put_bytes(blob, field::kParent, parent);
  put_bytes(blob, field::kMappingFingerprint, tavn::syllable_mapping_fingerprint(*inventory()));
  put_bytes(blob, field::kSupportFingerprint, tavn::input_event_support_fingerprint(*inventory()));
  put_bytes(blob, field::kAlgorithm, tavn::kInputAssetAlgorithmIdentity);
  const std::string_view payload = std::string_view(blob).substr(field::kPayload);
  put_bytes(blob, field::kPayloadDigest, tavn::sha256_bytes(tavn::as_bytes(payload)));
  return blob;
}

void read_assets(const tavn::ChineseInputAssets& assets, std::string_view keys) {
  if (assets.syllable_prior.size() != inventory()->syllables.size()) std::abort();
  for (double prior : assets.syllable_prior) {
    if (!std::isfinite(prior) || prior > 0.0) std::abort();
  }
  for (const auto& [prefix, scores] : assets.open_spelling_scores) {
    for (const tavn::OpenSpellingScore& score : scores) {
      if (!std::isfinite(score.prior) || score.missing == 0) std::abort();
    }
  }
  // Bounded: the preview's search grows with the keys.
  keys = keys.substr(0, 64);
  for (std::uint32_t layout = 0; layout <= 3; ++layout) {
    for (const tavn::PreviewRequest request : {tavn::PreviewRequest{layout, 0, false},
                                               tavn::PreviewRequest{layout, ~tavn::FuzzyMask{0}, true}}) {
      const auto preview = tavn::preview_chinese_input(assets, keys, request, nullptr);
      if (layout > 2 && preview) std::abort();
      if (preview) (void)tavn::input_preview_json(*preview, nullptr);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input = tavn::fuzz::as_text(data, size);
  const std::string_view blob = input.substr(0, tavn::kInputAssetBlobSize);
  const std::string_view keys = input.substr(blob.size());

  // As given: bound to the parent it names, and to one it does not.
  const tavn::InputAssetParent named = parent_of(blob);
  tavn::InputAssetParent other = named;
  other[0] ^= 1;
  (void)tavn::check_chinese_input_asset(tavn::as_bytes(blob), other, inventory());
  if (auto assets = tavn::check_chinese_input_asset(tavn::as_bytes(blob), named, inventory())) {
    read_assets(*assets, keys);
    return 0;
  }

  // The all-zero parent is refused, so the repaired blob names one that is not.
  tavn::InputAssetParent parent = named;
  parent[31] |= 1;
  const std::string fixed = repaired(input, parent);
  auto assets = tavn::check_chinese_input_asset(tavn::as_bytes(fixed), parent, inventory());
  if (assets) read_assets(*assets, keys);
  return 0;
}
