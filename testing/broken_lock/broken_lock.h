// SPDX-License-Identifier: Apache-2.0
#pragma once
// Leaves a lock broken, as a thread that failed while holding it does.
namespace tavn::testdata {

template <class Lock>
void break_lock(Lock& lock) {
  try {
    auto guard = lock.lock();
    throw 1;
  } catch (int) {
  }
}

// The same for a lock that take() takes, such as a reader-writer lock's write().
template <class Take>
void break_taken_lock(Take take) {
  try {
    auto guard = take();
    throw 1;
  } catch (int) {
  }
}

}  // namespace tavn::testdata
