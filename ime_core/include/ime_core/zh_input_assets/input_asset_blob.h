// SPDX-License-Identifier: Apache-2.0
#pragma once
// The Chinese input asset blob: a syllable prior bound to the lexicon it was made for, to the
// built-in syllable tables and to the algorithm that made it. Whatever writes blobs takes the
// layout and the algorithm identity from here.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "ime_core/base/bytes.h"
#include "ime_core/base/result.h"
#include "ime_core/sha256/sha256.h"
#include "ime_core/zh_input_preview/syllable_prior.h"

namespace tavn {

using InputAssetParent = std::array<std::uint8_t, 32>;

inline constexpr std::size_t kInputAssetBlobSize = 3496;
inline constexpr std::string_view kInputAssetMagic = "TVINPUT1";
inline constexpr std::uint32_t kInputAssetVersion = 1;
inline constexpr std::uint32_t kInputAssetHeaderSize = 184;

namespace input_asset_field {
inline constexpr std::size_t kMagic = 0;
inline constexpr std::size_t kVersion = 8;
inline constexpr std::size_t kHeaderSize = 12;
inline constexpr std::size_t kSyllableCount = 16;
inline constexpr std::size_t kOne = 20;  // always 1
inline constexpr std::size_t kParent = 24;
inline constexpr std::size_t kMappingFingerprint = 56;
inline constexpr std::size_t kSupportFingerprint = 88;
inline constexpr std::size_t kAlgorithm = 120;
inline constexpr std::size_t kPayloadDigest = 152;
inline constexpr std::size_t kPayload = 184;  // one f64 per syllable to the end
}  // namespace input_asset_field

// Names the prior algorithm a blob was made for; a blob of another algorithm is refused.
inline constexpr Sha256Digest kInputAssetAlgorithmIdentity = {
    'T', 'a', 'v', 'n', '/', 'C', 'h', 'i', 'n', 'e', 's', 'e', 'I', 'n', 'p', 'u',
    't', 'S', 'y', 'l', 'l', 'a', 'b', 'l', 'e', 'P', 'r', 'i', 'o', 'r', '/', '1'};

// Checks the blob against the caller's parent identity and the inventory, then loads its prior.
// On success the assets hold the inventory and the parent.
Result<ChineseInputAssets> check_chinese_input_asset(ByteSpan blob, const InputAssetParent& parent,
                                                     std::shared_ptr<const SyllableInventory> inventory);

}  // namespace tavn
