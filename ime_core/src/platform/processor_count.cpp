#include "ime_core/platform/processor_count.h"

#include <unistd.h>

#include <thread>

namespace tavn {

unsigned processor_count() {
  if (unsigned n = std::thread::hardware_concurrency(); n > 0) return n;
  long online = ::sysconf(_SC_NPROCESSORS_ONLN);
  return online > 0 ? static_cast<unsigned>(online) : 1u;
}

}  // namespace tavn
