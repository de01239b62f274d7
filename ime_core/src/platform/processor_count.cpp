// SPDX-License-Identifier: Apache-2.0
#include "ime_core/platform/processor_count.h"

#include <unistd.h>

#include <thread>

namespace tavn {

namespace {

unsigned count_processors() {
  if (unsigned n = std::thread::hardware_concurrency(); n > 0) return n;
  long online = ::sysconf(_SC_NPROCESSORS_ONLN);
  return online > 0 ? static_cast<unsigned>(online) : 1u;
}

}  // namespace

unsigned processor_count() {
  // Counted once: every query sizes its fan-out with it, and each count opens, reads and closes a
  // file of the system's.
  static const unsigned count = count_processors();
  return count;
}

}  // namespace tavn
