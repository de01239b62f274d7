// SPDX-License-Identifier: Apache-2.0
#pragma once
// A result derived from a model record and kept with it: set once, the first stored value wins,
// read without locks. A copy of the record (which may then be changed) starts empty, and the slot
// takes no part in comparing records.
#include <atomic>
#include <memory>

namespace tavn {

template <class T>
class DerivedSlot {
 public:
  DerivedSlot() = default;
  DerivedSlot(const DerivedSlot&) {}
  DerivedSlot& operator=(const DerivedSlot&) {
    value_.store(nullptr);
    return *this;
  }

  std::shared_ptr<const T> get() const { return value_.load(std::memory_order_acquire); }

  // Stores the value unless one is there already; answers the one that stays.
  std::shared_ptr<const T> set_once(std::shared_ptr<const T> value) const {
    std::shared_ptr<const T> expected;
    if (value_.compare_exchange_strong(expected, value, std::memory_order_acq_rel)) return value;
    return expected;
  }

  friend bool operator==(const DerivedSlot&, const DerivedSlot&) { return true; }

 private:
  mutable std::atomic<std::shared_ptr<const T>> value_{};
};

}  // namespace tavn
