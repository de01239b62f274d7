// SPDX-License-Identifier: Apache-2.0
#include "platform/kit_library.h"

#include <dlfcn.h>

#include "platform/owned_path.h"

namespace tavn {

// Wraps the dynamic loader and the ownership check for library files and folders. RTLD_NOW makes
// an unresolved function fail here, with a reason, rather than at its first call.
std::expected<void*, std::string> open_kit_library(const std::filesystem::path& file, bool global) {
  void* library = ::dlopen(file.c_str(), RTLD_NOW | (global ? RTLD_GLOBAL : RTLD_LOCAL));
  if (library != nullptr) return library;
  // dlerror may return null, from which a std::string must not be built.
  const char* reason = ::dlerror();
  return std::unexpected(std::string(reason != nullptr ? reason : "dlopen"));
}

void* kit_library_symbol(void* library, const char* name) {
  ::dlerror();  // the previous call's text must not be taken for this one's
  return ::dlsym(library, name);
}

bool kit_path_is_safe(const std::filesystem::path& path, KitPathKind kind) {
  // The kind selects which file type check_owned_path demands; its result is reduced to yes or no.
  return check_owned_path(path, kind == KitPathKind::Library ? OwnedPathKind::RegularFile : OwnedPathKind::Folder)
      .has_value();
}

}  // namespace tavn
