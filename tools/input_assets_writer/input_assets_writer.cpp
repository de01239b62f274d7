// SPDX-License-Identifier: Apache-2.0
#include "input_assets_writer/input_assets_writer.h"

#include <bit>
#include <cstring>

#include "ime_core/pinyin/syllable_fingerprints.h"
#include "ime_core/zh_input_preview/syllable_prior.h"

namespace tavn::testdata {
namespace {

namespace field = input_asset_field;

void put_u32(std::string& out, std::size_t offset, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out[offset + i] = static_cast<char>(value >> (8 * i));
}

template <std::size_t N>
void put_bytes(std::string& out, std::size_t offset, const std::array<std::uint8_t, N>& bytes) {
  std::memcpy(out.data() + offset, bytes.data(), N);
}

}  // namespace

InputAssetFields input_asset_fields(const SyllableInventory& inventory, const InputAssetParent& parent,
                                    std::vector<double> prior) {
  InputAssetFields fields;
  fields.syllable_count = static_cast<std::uint32_t>(inventory.syllables.size());
  fields.parent = parent;
  fields.mapping_fingerprint = syllable_mapping_fingerprint(inventory);
  fields.support_fingerprint = input_event_support_fingerprint(inventory);
  fields.prior = std::move(prior);
  return fields;
}

std::string write_input_asset_blob(const InputAssetFields& fields) {
  std::string out(field::kPayload + fields.prior.size() * sizeof(double), '\0');
  std::memcpy(out.data() + field::kMagic, fields.magic.data(), std::min<std::size_t>(fields.magic.size(), 8));
  put_u32(out, field::kVersion, fields.version);
  put_u32(out, field::kHeaderSize, fields.header_size);
  put_u32(out, field::kSyllableCount, fields.syllable_count);
  put_u32(out, field::kOne, fields.one);
  put_bytes(out, field::kParent, fields.parent);
  put_bytes(out, field::kMappingFingerprint, fields.mapping_fingerprint);
  put_bytes(out, field::kSupportFingerprint, fields.support_fingerprint);
  put_bytes(out, field::kAlgorithm, fields.algorithm);
  for (std::size_t i = 0; i < fields.prior.size(); ++i) {
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(fields.prior[i]);
    for (int b = 0; b < 8; ++b) out[field::kPayload + i * 8 + b] = static_cast<char>(bits >> (8 * b));
  }
  const Sha256Digest digest = fields.payload_digest.value_or(sha256_bytes(as_bytes(std::string_view(out).substr(field::kPayload))));
  put_bytes(out, field::kPayloadDigest, digest);
  if (fields.length) out.resize(*fields.length, '\0');
  return out;
}

Result<std::string> derive_input_asset_blob(const Engine& engine) {
  if (!engine.chinese || !engine.chinese->inventory) return fail(std::string(kChineseEngineRequired));
  if (!engine.chinese->source_identity) return fail("the lexicon has no source identity to bind the assets to");
  auto prior = derive_syllable_prior(engine, nullptr);
  if (!prior) return std::unexpected(std::move(prior.error()));
  return write_input_asset_blob(
      input_asset_fields(*engine.chinese->inventory, *engine.chinese->source_identity, std::move(*prior)));
}

}  // namespace tavn::testdata
