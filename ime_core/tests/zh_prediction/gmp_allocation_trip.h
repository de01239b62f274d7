// SPDX-License-Identifier: Apache-2.0
#pragma once
// Sets a cancel flag from inside GMP's allocator the first time it is asked for a block of at
// least `threshold` bytes: the flag is then set while a large product is being made, as another
// thread would set it, but deterministically.
#include <gmp.h>

#include <cstddef>

#include "ime_core/base/cancel_flag.h"

namespace tavn::test_support {

class GmpAllocationTrip {
 public:
  GmpAllocationTrip(CancelFlag& flag, std::size_t threshold) {
    mp_get_memory_functions(&saved_alloc_, &saved_realloc_, &saved_free_);
    active_ = this;
    flag_ = &flag;
    threshold_ = threshold;
    mp_set_memory_functions(&allocate, &reallocate, saved_free_);
  }
  ~GmpAllocationTrip() {
    mp_set_memory_functions(saved_alloc_, saved_realloc_, saved_free_);
    active_ = nullptr;
  }
  GmpAllocationTrip(const GmpAllocationTrip&) = delete;
  GmpAllocationTrip& operator=(const GmpAllocationTrip&) = delete;

 private:
  static void trip(std::size_t size) {
    if (size >= active_->threshold_) active_->flag_->store(1);
  }
  static void* allocate(std::size_t size) {
    trip(size);
    return active_->saved_alloc_(size);
  }
  static void* reallocate(void* block, std::size_t old_size, std::size_t new_size) {
    trip(new_size);
    return active_->saved_realloc_(block, old_size, new_size);
  }

  static inline GmpAllocationTrip* active_ = nullptr;
  CancelFlag* flag_ = nullptr;
  std::size_t threshold_ = 0;
  void* (*saved_alloc_)(std::size_t) = nullptr;
  void* (*saved_realloc_)(void*, std::size_t, std::size_t) = nullptr;
  void (*saved_free_)(void*, std::size_t) = nullptr;
};

}  // namespace tavn::test_support
