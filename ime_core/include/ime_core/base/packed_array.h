// SPDX-License-Identifier: Apache-2.0
#pragma once
// Arrays of the engine's index tables. Each is held either by the table itself (built in memory)
// or in place in a mapped aux cache that it keeps alive; readers cannot tell the two apart. The
// elements have the little-endian layout of the cache sections, so one accessor serves both.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "ime_core/base/bytes.h"

namespace tavn {

class AuxCache;

template <class T>
class PackedArray {
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  PackedArray() = default;
  explicit PackedArray(std::vector<T> owned) {
    auto held = std::make_shared<const std::vector<T>>(std::move(owned));
    bytes_ = ByteSpan(reinterpret_cast<const std::uint8_t*>(held->data()), held->size() * sizeof(T));
    owner_ = std::move(held);
  }
  // A view into bytes that owner keeps alive; a trailing partial element is not part of it.
  PackedArray(std::shared_ptr<const void> owner, ByteSpan bytes)
      : owner_(std::move(owner)), bytes_(bytes.first(bytes.size() / sizeof(T) * sizeof(T))), mapped_(true) {}

  std::size_t size() const { return bytes_.size() / sizeof(T); }
  bool empty() const { return bytes_.empty(); }
  T operator[](std::size_t i) const {
    T value;
    std::memcpy(&value, bytes_.data() + i * sizeof(T), sizeof(T));
    return value;
  }
  ByteSpan bytes() const { return bytes_; }
  bool is_mapped() const { return mapped_; }

  class iterator {
   public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = T;
    iterator() = default;
    iterator(const PackedArray* array, std::size_t i) : array_(array), i_(i) {}
    T operator*() const { return (*array_)[i_]; }
    T operator[](difference_type n) const { return (*array_)[i_ + n]; }
    iterator& operator++() { ++i_; return *this; }
    iterator operator++(int) { auto old = *this; ++i_; return old; }
    iterator& operator--() { --i_; return *this; }
    iterator operator--(int) { auto old = *this; --i_; return old; }
    iterator& operator+=(difference_type n) { i_ += n; return *this; }
    iterator& operator-=(difference_type n) { i_ -= n; return *this; }
    friend iterator operator+(iterator it, difference_type n) { return it += n; }
    friend iterator operator+(difference_type n, iterator it) { return it += n; }
    friend iterator operator-(iterator it, difference_type n) { return it -= n; }
    friend difference_type operator-(iterator a, iterator b) {
      return static_cast<difference_type>(a.i_) - static_cast<difference_type>(b.i_);
    }
    friend bool operator==(iterator a, iterator b) { return a.i_ == b.i_; }
    friend auto operator<=>(iterator a, iterator b) { return a.i_ <=> b.i_; }

   private:
    const PackedArray* array_ = nullptr;
    std::size_t i_ = 0;
  };
  iterator begin() const { return iterator(this, 0); }
  iterator end() const { return iterator(this, size()); }

  std::vector<T> to_vector() const { return std::vector<T>(begin(), end()); }

 private:
  std::shared_ptr<const void> owner_;
  ByteSpan bytes_;
  bool mapped_ = false;
};

// A text blob of an index table, owned or in place in a mapped cache.
class PackedText {
 public:
  PackedText() = default;
  explicit PackedText(std::string owned) {
    auto held = std::make_shared<const std::string>(std::move(owned));
    text_ = *held;
    owner_ = std::move(held);
  }
  PackedText(std::shared_ptr<const void> owner, std::string_view text)
      : owner_(std::move(owner)), text_(text), mapped_(true) {}

  std::string_view view() const { return text_; }
  std::size_t size() const { return text_.size(); }
  bool is_mapped() const { return mapped_; }

 private:
  std::shared_ptr<const void> owner_;
  std::string_view text_;
  bool mapped_ = false;
};

// The element layouts shared by the tables and the cache sections.
struct U32Pair {
  std::uint32_t first;
  std::uint32_t second;
  friend bool operator==(const U32Pair&, const U32Pair&) = default;
};
static_assert(sizeof(U32Pair) == 8);

// (word id, count), as kept by the fallback prediction list.
using WordCount = U32Pair;

}  // namespace tavn
