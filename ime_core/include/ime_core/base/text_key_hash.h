#pragma once
// Hash containers of texts looked up by string_view, so that a lookup never builds a string.
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace tavn {

struct TextKeyHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

template <class V>
using TextKeyMap = std::unordered_map<std::string, V, TextKeyHash, std::equal_to<>>;
using TextKeySet = std::unordered_set<std::string, TextKeyHash, std::equal_to<>>;

}  // namespace tavn
