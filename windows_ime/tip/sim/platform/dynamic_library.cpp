// SPDX-License-Identifier: Apache-2.0
#include "sim/platform/dynamic_library.h"

#include <dlfcn.h>

namespace tavn::sim {

std::expected<void*, std::string> open_dynamic_library(const std::filesystem::path& path) {
  (void)dlerror();  // clear an older error, so the text below is this call's
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle != nullptr) return handle;
  const char* text = dlerror();
  return std::unexpected(text != nullptr ? std::string(text) : std::string("unknown dynamic loader error"));
}

void* dynamic_symbol(void* library, const char* name) { return dlsym(library, name); }

void close_dynamic_library(void* library) { dlclose(library); }

}  // namespace tavn::sim
