// SPDX-License-Identifier: Apache-2.0
#include "gfx/colr_table.h"

namespace tavn {
namespace {

// Binary search over sorted records of `size` bytes whose first two bytes are a glyph id.
std::optional<std::size_t> find_record(const ColrBytes& table, std::size_t first, std::uint32_t count, std::size_t size,
                                       std::uint16_t glyph) {
  std::size_t low = 0;
  std::size_t high = count;
  // The half-open range [low, high) holds the records still in question. With ids 3, 8, 12, 20, 31
  // and glyph 20, mid goes 2, 4, 3 and the answer is first + 3 * size. A count of 0 skips the
  // loop; a count far beyond the table costs at most 32 rounds, and a read past the end gives up.
  while (low < high) {
    const std::size_t mid = low + (high - low) / 2;
    const auto id = table.u16(first + mid * size);
    if (!id) return std::nullopt;
    if (*id == glyph) return first + mid * size;
    if (*id < glyph) {
      low = mid + 1;
    } else {
      high = mid;
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<ColrHeader> colr_header(const ColrBytes& table) {
  ColrHeader h;
  const auto version = table.u16(0);
  const auto count = table.u16(2);
  const auto base = table.u32(4);
  const auto layers = table.u32(8);
  const auto layer_count = table.u16(12);
  if (!version || !count || !base || !layers || !layer_count) return std::nullopt;
  h = {*version, *base, *count, *layers, *layer_count, 0, 0, 0};
  // These three offsets are there from version 1 on. For version 0 they stay 0, which the lookups
  // take as absent.
  if (*version >= 1) {
    const auto list = table.u32(14);
    const auto layer_list = table.u32(18);
    const auto clip_list = table.u32(22);
    if (!list || !layer_list || !clip_list) return std::nullopt;
    h.base_glyph_list = *list;
    h.layer_list = *layer_list;
    h.clip_list = *clip_list;
  }
  return h;
}

std::optional<std::size_t> colr_base_paint(const ColrBytes& table, const ColrHeader& h, std::uint16_t glyph) {
  if (h.base_glyph_list == 0) return std::nullopt;
  const auto count = table.u32(h.base_glyph_list);
  if (!count) return std::nullopt;
  // The list opens with a 4-byte count, then come 6-byte records: a glyph id and a 4-byte paint
  // offset. That offset counts from the list, not from the table, so the result adds
  // base_glyph_list back.
  const auto record = find_record(table, std::size_t{h.base_glyph_list} + 4, *count, 6, glyph);
  if (!record) return std::nullopt;
  const auto offset = table.u32(*record + 2);
  if (!offset) return std::nullopt;
  return std::size_t{h.base_glyph_list} + *offset;
}

std::optional<std::size_t> colr_base_layers(const ColrBytes& table, const ColrHeader& h, std::uint16_t glyph) {
  if (h.base_glyphs == 0) return std::nullopt;
  return find_record(table, h.base_glyphs, h.base_glyph_count, 6, glyph);
}

}  // namespace tavn
