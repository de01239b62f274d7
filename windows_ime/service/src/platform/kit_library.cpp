#include "platform/kit_library.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavn {

std::expected<void*, std::string> open_kit_library(const std::filesystem::path& file, bool global) {
  void* library = ::dlopen(file.c_str(), RTLD_NOW | (global ? RTLD_GLOBAL : RTLD_LOCAL));
  if (library != nullptr) return library;
  const char* reason = ::dlerror();
  return std::unexpected(std::string(reason != nullptr ? reason : "dlopen"));
}

void* kit_library_symbol(void* library, const char* name) {
  ::dlerror();  // the previous call's text must not be taken for this one's
  return ::dlsym(library, name);
}

bool kit_path_is_safe(const std::filesystem::path& path, KitPathKind kind) {
  struct stat info{};
  const int read = kind == KitPathKind::Library ? ::lstat(path.c_str(), &info) : ::stat(path.c_str(), &info);
  if (read != 0) return false;
  const bool right_type = kind == KitPathKind::Library ? S_ISREG(info.st_mode) : S_ISDIR(info.st_mode);
  const bool owned = info.st_uid == ::geteuid() || info.st_uid == 0;
  const bool closed = (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
  return right_type && owned && closed;
}

}  // namespace tavn
