// SPDX-License-Identifier: Apache-2.0
#include "model/row_ids.h"

#include <fmt/format.h>

#include <cstdint>
#include <vector>

#include "hashing/siphash.h"

namespace tavn::settings_model {
namespace {

std::uint64_t texts_hash(const PageRow& row) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(row.label.size() + row.sub.size() + 2);
  // The separators are bytes no UTF-8 text holds, so no split of the texts gives another's bytes.
  bytes.insert(bytes.end(), row.label.begin(), row.label.end());
  bytes.push_back(0xFF);
  bytes.insert(bytes.end(), row.sub.begin(), row.sub.end());
  bytes.push_back(0xFF);
  // Without the hash in the crypto library the index alone still keeps rows apart.
  return siphash13(SipHashKey{0, 0}, bytes).value_or(0);
}

}  // namespace

std::string accessible_row_id(const PageRow& row, std::uint64_t index) {
  if (row.id != kDataRowId) return std::string(row.id);
  return fmt::format("{}.{}.{:x}", kDataRowId, index, texts_hash(row));
}

}  // namespace tavn::settings_model
