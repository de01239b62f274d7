// SPDX-License-Identifier: Apache-2.0
#include "platform/window_system/module_references.h"

#include <dlfcn.h>

#include <cstdint>
#include <map>
#include <mutex>

namespace tavn {
namespace {

// dlopen's handles with the references handed out on each: free_library must not close a
// handle it never opened (a system library's, say).
struct References {
  std::mutex mutex;
  std::map<void*, std::size_t> held;
};

References& references() {
  static References* const table = new References;  // threads may free while the process exits
  return *table;
}

}  // namespace

std::optional<ModuleHandle> module_from_address(const void* address) {
  Dl_info info{};
  if (address == nullptr || dladdr(address, &info) == 0 || info.dli_fname == nullptr || info.dli_fname[0] == '\0') {
    set_last_error(kErrorModNotFound);
    return std::nullopt;
  }
  // RTLD_NOLOAD: a reference on what is loaded, never a second load of a file by that name (the
  // program itself was not loaded by name, so it gives none).
  void* handle = dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD);
  if (handle == nullptr) {
    set_last_error(kErrorModNotFound);
    return std::nullopt;
  }
  References& table = references();
  std::lock_guard lock(table.mutex);
  ++table.held[handle];
  return ModuleHandle{reinterpret_cast<std::uintptr_t>(handle)};
}

bool free_library(ModuleHandle module) {
  void* handle = reinterpret_cast<void*>(static_cast<std::uintptr_t>(module.value));
  {
    References& table = references();
    std::lock_guard lock(table.mutex);
    const auto found = table.held.find(handle);
    if (found == table.held.end()) {
      set_last_error(kErrorInvalidHandle);
      return false;
    }
    if (--found->second == 0) table.held.erase(found);
  }
  return dlclose(handle) == 0;
}

std::size_t module_references_held() {
  References& table = references();
  std::lock_guard lock(table.mutex);
  std::size_t total = 0;
  for (const auto& [handle, count] : table.held) total += count;
  return total;
}

}  // namespace tavn
