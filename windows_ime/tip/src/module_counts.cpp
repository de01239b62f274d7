// SPDX-License-Identifier: Apache-2.0
#include "module_counts.h"

#include <atomic>

namespace tavn::tip {
namespace {

std::atomic<int> objects{0};
std::atomic<int> locks{0};

}  // namespace

void object_created() { objects.fetch_add(1); }
void object_destroyed() { objects.fetch_sub(1); }

com::HRESULT lock_server(bool lock) {
  if (lock) {
    locks.fetch_add(1);
  } else {
    locks.fetch_sub(1);
  }
  return com::S_OK;
}

bool module_can_unload() { return objects.load() <= 0 && locks.load() <= 0; }

com::HRESULT can_unload_now() { return module_can_unload() ? com::S_OK : com::S_FALSE; }

int live_object_count() { return objects.load(); }
int server_lock_count() { return locks.load(); }

}  // namespace tavn::tip
