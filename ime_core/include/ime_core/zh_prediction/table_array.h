// SPDX-License-Identifier: Apache-2.0
#pragma once
// A fixed array for a large table read at scattered places, on table memory: a lookup into it
// costs a few address translations instead of one per page it touches.
#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>

#include "ime_core/platform/table_memory.h"

namespace tavn {

template <class T>
class TableArray {
  // The memory is given back without running destructors.
  static_assert(std::is_trivially_destructible_v<T>);

 public:
  TableArray() = default;
  // count value-initialised elements; throws std::bad_alloc when the memory cannot be had.
  explicit TableArray(std::size_t count) : memory_(allocate_table_memory(count * sizeof(T))) {
    if (memory_ == nullptr) throw std::bad_alloc();
    std::uninitialized_value_construct_n(get(), count);
  }

  T* get() const { return static_cast<T*>(memory_.get()); }
  T& operator[](std::size_t i) const { return get()[i]; }
  explicit operator bool() const { return memory_ != nullptr; }

 private:
  TableMemory memory_;
};

}  // namespace tavn
