// SPDX-License-Identifier: Apache-2.0
#pragma once
// Hash-map keys of the pinyin tables, looked up by views so that a lookup on the key path never
// builds a string.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>

#include "ime_core/base/fnv1a.h"

namespace tavn {

// Keys are a few letters long; FNV-1a inlines to a short loop where a general string hash does not,
// so the pinyin tables use this hash rather than the general TextHash.
struct ShortTextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const { return static_cast<std::size_t>(fnv1a64(as_bytes(text))); }
};

template <class Value>
using ShortTextMap = std::unordered_map<std::string, Value, ShortTextHash, std::equal_to<>>;

// A text with a small tag (a syllable id, or a syllable id with a typo kind).
struct TextTagView {
  std::string_view text;
  std::uint32_t tag = 0;
};
struct TextTagKey {
  std::string text;
  std::uint32_t tag = 0;
};

// Two texts, such as a mapped prefix and its canonical prefix.
struct TextPairView {
  std::string_view first;
  std::string_view second;
};
struct TextPairKey {
  std::string first;
  std::string second;
};

struct CompositeKeyHash {
  using is_transparent = void;
  std::size_t operator()(const TextTagView& key) const {
    return ShortTextHash{}(key.text) ^ (std::size_t{key.tag} * 0x9e3779b97f4a7c15ULL);
  }
  std::size_t operator()(const TextTagKey& key) const { return (*this)(TextTagView{key.text, key.tag}); }
  std::size_t operator()(const TextPairView& key) const {
    return ShortTextHash{}(key.first) * 31 + ShortTextHash{}(key.second);
  }
  std::size_t operator()(const TextPairKey& key) const { return (*this)(TextPairView{key.first, key.second}); }
};

struct CompositeKeyEqual {
  using is_transparent = void;
  static TextTagView view(const TextTagKey& key) { return {key.text, key.tag}; }
  static TextTagView view(const TextTagView& key) { return key; }
  static TextPairView view(const TextPairKey& key) { return {key.first, key.second}; }
  static TextPairView view(const TextPairView& key) { return key; }

  template <class A, class B>
  bool operator()(const A& a, const B& b) const {
    const auto x = view(a);
    const auto y = view(b);
    if constexpr (std::is_same_v<decltype(x), const TextTagView>) {
      return x.text == y.text && x.tag == y.tag;
    } else {
      return x.first == y.first && x.second == y.second;
    }
  }
};

template <class Value>
using TextTagMap = std::unordered_map<TextTagKey, Value, CompositeKeyHash, CompositeKeyEqual>;
template <class Value>
using TextPairMap = std::unordered_map<TextPairKey, Value, CompositeKeyHash, CompositeKeyEqual>;

}  // namespace tavn
