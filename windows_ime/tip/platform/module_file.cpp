// SPDX-License-Identifier: Apache-2.0
#include "platform/module_file.h"

#include <dlfcn.h>

#include <atomic>

namespace tavn::tip {

namespace {
std::atomic<const void*> g_module_address{nullptr};
}  // namespace

void set_module_address(const void* address) { g_module_address.store(address); }

std::optional<std::string> module_file_name() {
  const void* address = g_module_address.load();
  if (address == nullptr) return std::nullopt;
  Dl_info info{};
  if (dladdr(address, &info) == 0 || info.dli_fname == nullptr || info.dli_fname[0] == '\0') return std::nullopt;
  return std::string(info.dli_fname);
}

}  // namespace tavn::tip
