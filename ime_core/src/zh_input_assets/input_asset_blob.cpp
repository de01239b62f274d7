// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_input_assets/input_asset_blob.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "ime_core/pinyin/syllable_fingerprints.h"

namespace tavn {
namespace {

namespace field = input_asset_field;

// Checks a fixed-size binary blob field by field and decodes its payload into a syllable prior
// once the checks have passed. check_chinese_input_asset compares the header with the format
// constants, the parent with the caller's, both fingerprints with ones computed from the caller's
// inventory, and the payload with its stored digest. bytes_equal and the header loads do no bounds
// check of their own, so the length test has to stay ahead of them.
bool bytes_equal(ByteSpan blob, std::size_t offset, ByteSpan expected) {
  return std::equal(expected.begin(), expected.end(), blob.begin() + static_cast<std::ptrdiff_t>(offset));
}

bool header_supported(ByteSpan blob, std::size_t syllable_count) {
  return as_text(blob.subspan(field::kMagic, kInputAssetMagic.size())) == kInputAssetMagic &&
         load_u32_le(blob.data() + field::kVersion) == kInputAssetVersion &&
         load_u32_le(blob.data() + field::kHeaderSize) == kInputAssetHeaderSize &&
         load_u32_le(blob.data() + field::kSyllableCount) == syllable_count &&
         load_u32_le(blob.data() + field::kOne) == 1;
}

}  // namespace

Result<ChineseInputAssets> check_chinese_input_asset(ByteSpan blob, const InputAssetParent& parent,
                                                     std::shared_ptr<const SyllableInventory> inventory) {
  if (blob.size() != kInputAssetBlobSize) return fail("invalid Chinese input asset length");
  if (!header_supported(blob, inventory->syllables.size())) return fail("unsupported Chinese input asset format");
  // A zero parent is refused even when the blob holds zeros in that field too, so two absent
  // identities do not count as a match.
  const bool parent_zero = std::all_of(parent.begin(), parent.end(), [](std::uint8_t b) { return b == 0; });
  if (parent_zero || !bytes_equal(blob, field::kParent, parent)) return fail("Chinese input asset parent mismatch");
  if (!bytes_equal(blob, field::kMappingFingerprint, syllable_mapping_fingerprint(*inventory)) ||
      !bytes_equal(blob, field::kSupportFingerprint, input_event_support_fingerprint(*inventory))) {
    return fail("Chinese input asset table/support mismatch");
  }
  if (!bytes_equal(blob, field::kAlgorithm, kInputAssetAlgorithmIdentity)) {
    return fail("Chinese input asset algorithm mismatch");
  }
  const ByteSpan payload = blob.subspan(field::kPayload);
  if (!bytes_equal(blob, field::kPayloadDigest, sha256_bytes(payload))) return fail("Chinese input asset payload mismatch");

  // One little-endian double per syllable is expected; load_syllable_prior refuses a count that
  // differs from the inventory's, or a value that is positive or not finite.
  std::vector<double> prior(payload.size() / sizeof(double));
  for (std::size_t i = 0; i < prior.size(); ++i) prior[i] = load_f64_le(payload.data() + i * sizeof(double));
  auto assets = load_syllable_prior(std::move(inventory), std::move(prior));
  // load_syllable_prior leaves the parent unset, so it is filled in here, after the blob has been
  // matched against it.
  if (assets) assets->parent = parent;
  return assets;
}

}  // namespace tavn
