// SPDX-License-Identifier: Apache-2.0
#pragma once
// The COLR table read in place from a face's bytes: bounds-checked big-endian fields, where the
// table's parts begin, and the records of a base glyph. A font is outside input, so every read can
// fail instead of reading past the table.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace tavn {

// Big-endian reads that fail past the end instead of reading beyond it.
class ColrBytes {
 public:
  explicit ColrBytes(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  bool has(std::size_t at, std::size_t count) const { return at <= bytes_.size() && count <= bytes_.size() - at; }
  std::optional<std::uint32_t> u8(std::size_t at) const { return read(at, 1); }
  std::optional<std::uint32_t> u16(std::size_t at) const { return read(at, 2); }
  std::optional<std::uint32_t> u24(std::size_t at) const { return read(at, 3); }
  std::optional<std::uint32_t> u32(std::size_t at) const { return read(at, 4); }
  std::optional<float> i16(std::size_t at) const {
    const auto v = read(at, 2);
    if (!v) return std::nullopt;
    return static_cast<float>(static_cast<std::int16_t>(*v));
  }
  std::optional<float> f2dot14(std::size_t at) const {
    const auto v = i16(at);
    if (!v) return std::nullopt;
    return *v / 16384.0F;
  }
  std::optional<float> fixed(std::size_t at) const {
    const auto v = read(at, 4);
    if (!v) return std::nullopt;
    return static_cast<float>(static_cast<std::int32_t>(*v)) / 65536.0F;
  }

 private:
  std::optional<std::uint32_t> read(std::size_t at, std::size_t count) const {
    if (!has(at, count)) return std::nullopt;
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < count; ++i) v = (v << 8) | bytes_[at + i];
    return v;
  }
  std::span<const std::uint8_t> bytes_;
};

// Where the parts of a COLR table begin; zero for a part the table does not have.
struct ColrHeader {
  std::uint32_t version = 0;
  std::uint32_t base_glyphs = 0;  // version 0 records
  std::uint32_t base_glyph_count = 0;
  std::uint32_t layers = 0;
  std::uint32_t layer_count = 0;
  std::uint32_t base_glyph_list = 0;  // version 1
  std::uint32_t layer_list = 0;
  std::uint32_t clip_list = 0;
};

std::optional<ColrHeader> colr_header(const ColrBytes& table);

// The paint of a version 1 base glyph, as an offset into the table.
std::optional<std::size_t> colr_base_paint(const ColrBytes& table, const ColrHeader& header, std::uint16_t glyph);

// The version 0 base glyph record (glyph, first layer, layer count), as an offset into the table.
std::optional<std::size_t> colr_base_layers(const ColrBytes& table, const ColrHeader& header, std::uint16_t glyph);

}  // namespace tavn
