// SPDX-License-Identifier: Apache-2.0
#pragma once
// The record beside a partial download (<file>.part.meta): which archive the bytes of <file>.part
// belong to, so that a later attempt resumes only the same archive.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavn {

struct PartMeta {
  std::string url;
  std::string sha256;  // lower-case hex, may be empty
  std::uint64_t size_bytes = 0;  // 0: unknown
  friend bool operator==(const PartMeta&, const PartMeta&) = default;
};

// One object without white space, keys url, sha256, size_bytes in this order.
std::string part_meta_text(const PartMeta& meta);

// Read leniently (white space, any key order, unknown keys), but all three keys with their types
// and nothing after the object; none otherwise.
std::optional<PartMeta> read_part_meta(std::string_view text);

}  // namespace tavn
