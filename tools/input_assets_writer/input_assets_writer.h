// SPDX-License-Identifier: Apache-2.0
#pragma once
// Writes Chinese input asset blobs. Each field is set apart, so a caller can damage any one of
// them; the defaults make a blob that checks against the inventory it was made for.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ime_core/base/result.h"
#include "ime_core/engine/engine.h"
#include "ime_core/pinyin/syllable_inventory.h"
#include "ime_core/sha256/sha256.h"
#include "ime_core/zh_input_assets/input_asset_blob.h"

namespace tavn::testdata {

struct InputAssetFields {
  std::string magic = std::string(kInputAssetMagic);  // written as its first 8 bytes, zero-padded
  std::uint32_t version = kInputAssetVersion;
  std::uint32_t header_size = kInputAssetHeaderSize;
  std::uint32_t syllable_count = 0;
  std::uint32_t one = 1;
  InputAssetParent parent{};
  Sha256Digest mapping_fingerprint{};
  Sha256Digest support_fingerprint{};
  Sha256Digest algorithm = kInputAssetAlgorithmIdentity;
  std::optional<Sha256Digest> payload_digest;  // absent: the digest of the written payload
  std::vector<double> prior;                   // written in order; the blob is then cut or padded
  std::optional<std::size_t> length;           // absent: the blob's length
};

// The fields of a valid blob for the inventory, the parent and the prior.
InputAssetFields input_asset_fields(const SyllableInventory& inventory, const InputAssetParent& parent,
                                    std::vector<double> prior);

std::string write_input_asset_blob(const InputAssetFields& fields);

// The blob of a loaded zh engine: its derived syllable prior, bound to its lexicon's source
// identity. Fails without Chinese data or without a source identity, or with the derivation's
// error.
Result<std::string> derive_input_asset_blob(const Engine& engine);

}  // namespace tavn::testdata
