// SPDX-License-Identifier: Apache-2.0
#pragma once
// Little-endian reads and writes of file data. The load_* forms are for bytes whose bounds were
// already checked; the read_* forms check and answer nullopt instead of reading outside the data.
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>

namespace tavn {

static_assert(std::endian::native == std::endian::little, "file formats are read in place as little-endian");

using ByteSpan = std::span<const std::uint8_t>;

inline std::uint32_t load_u32_le(const std::uint8_t* p) {
  std::uint32_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
inline std::uint64_t load_u64_le(const std::uint8_t* p) {
  std::uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
inline double load_f64_le(const std::uint8_t* p) { return std::bit_cast<double>(load_u64_le(p)); }

// Appends the low `width` bytes of v, least significant first, to a byte string or vector.
template <class Bytes>
void append_le(Bytes& out, std::uint64_t v, int width) {
  for (int i = 0; i < width; ++i) out.push_back(static_cast<typename Bytes::value_type>((v >> (8 * i)) & 0xFF));
}
template <class Bytes>
void append_u32_le(Bytes& out, std::uint32_t v) { append_le(out, v, 4); }
template <class Bytes>
void append_u64_le(Bytes& out, std::uint64_t v) { append_le(out, v, 8); }

// True when [offset, offset + length) lies inside data; safe against overflow.
inline bool range_fits(ByteSpan data, std::uint64_t offset, std::uint64_t length) {
  return offset <= data.size() && length <= data.size() - offset;
}

inline std::optional<std::uint32_t> read_u32_le(ByteSpan data, std::uint64_t offset) {
  if (!range_fits(data, offset, 4)) return std::nullopt;
  return load_u32_le(data.data() + offset);
}
inline std::optional<std::uint64_t> read_u64_le(ByteSpan data, std::uint64_t offset) {
  if (!range_fits(data, offset, 8)) return std::nullopt;
  return load_u64_le(data.data() + offset);
}
inline std::optional<double> read_f64_le(ByteSpan data, std::uint64_t offset) {
  if (!range_fits(data, offset, 8)) return std::nullopt;
  return load_f64_le(data.data() + offset);
}
inline std::optional<ByteSpan> read_bytes(ByteSpan data, std::uint64_t offset, std::uint64_t length) {
  if (!range_fits(data, offset, length)) return std::nullopt;
  return data.subspan(offset, length);
}

inline std::string_view as_text(ByteSpan bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}
inline ByteSpan as_bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace tavn
