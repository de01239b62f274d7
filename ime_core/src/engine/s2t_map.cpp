// SPDX-License-Identifier: Apache-2.0
#include "ime_core/engine/s2t_map.h"

namespace tavn {

// Maps simplified to traditional text in one of two forms: a pair of lists sharing one index, or
// rows_ in memory. A non-empty keys_ means that the lists are in force; the first change copies
// them into rows_ and drops them. Returned views point into the current form, so a change can
// invalidate them.
std::optional<std::string_view> S2tMap::find(std::string_view simplified) const {
  if (keys_.empty()) {
    const auto hit = rows_.find(simplified);
    if (hit == rows_.end()) return std::nullopt;
    return std::string_view(hit->second);
  }
  const std::size_t i = keys_.lower_bound(simplified);
  if (i == keys_.size() || keys_.key_at(i) != simplified) return std::nullopt;
  return texts_.key_at(i);
}

void S2tMap::insert_or_assign(std::string_view simplified, std::string_view traditional) {
  hold_in_memory();
  rows_.insert_or_assign(std::string(simplified), std::string(traditional));
}

// Keeps the text already stored for a key, where insert_or_assign replaces it.
void S2tMap::emplace(std::string_view simplified, std::string_view traditional) {
  hold_in_memory();
  rows_.emplace(std::string(simplified), std::string(traditional));
}

std::vector<std::pair<std::string_view, std::string_view>> S2tMap::rows() const {
  std::vector<std::pair<std::string_view, std::string_view>> out;
  out.reserve(size());
  if (keys_.empty()) {
    for (const auto& [key, text] : rows_) out.emplace_back(key, text);
  } else {
    for (std::size_t i = 0; i < keys_.size(); ++i) out.emplace_back(keys_.key_at(i), texts_.key_at(i));
  }
  return out;
}

void S2tMap::hold_in_memory() {
  if (keys_.empty()) return;
  for (const auto& [key, text] : rows()) rows_.emplace(std::string(key), std::string(text));
  // Cleared only after the copy, because rows() returned views into these lists.
  keys_ = KeyList();
  texts_ = KeyList();
}

}  // namespace tavn
