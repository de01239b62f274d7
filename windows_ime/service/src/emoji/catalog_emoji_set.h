// SPDX-License-Identifier: Apache-2.0
#pragma once
// The set of every emoji of the catalog: whether a text is one of them, looked up by view.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>

namespace tavn {

class CatalogEmojiSet {
 public:
  // Adds emoji; false when it was there already.
  bool insert(std::string_view emoji) { return set_.emplace(emoji).second; }
  bool contains(std::string_view text) const { return set_.find(text) != set_.end(); }
  std::size_t size() const { return set_.size(); }
  bool empty() const { return set_.empty(); }

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };
  std::unordered_set<std::string, Hash, std::equal_to<>> set_;
};

}  // namespace tavn
