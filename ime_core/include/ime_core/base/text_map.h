// SPDX-License-Identifier: Apache-2.0
#pragma once
// Hash maps and sets keyed by text, looked up by std::string_view without building a string.
#include <cstddef>
#include <functional>
#include <memory_resource>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace tavn {

// Deliberately not noexcept: libstdc++ then stores each key's hash in its node, so probes and
// rehashes never hash a stored text again.
struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

template <class V>
using TextMap = std::unordered_map<std::string, V, TextHash, std::equal_to<>>;
using TextSet = std::unordered_set<std::string, TextHash, std::equal_to<>>;
// The same map with its nodes from a memory resource; each key still holds its own text.
template <class V>
using PmrTextMap = std::pmr::unordered_map<std::string, V, TextHash, std::equal_to<>>;

}  // namespace tavn
