// SPDX-License-Identifier: Apache-2.0
#include "ime_core/platform/loaded_file.h"

#include <dlfcn.h>

namespace tavn {

// Asks the dynamic linker which program or library file holds an address; an empty path means
// none.
std::filesystem::path loaded_file_of(const void* address) {
  Dl_info info{};
  if (address == nullptr || ::dladdr(address, &info) == 0 || info.dli_fname == nullptr) return {};
  return info.dli_fname;
}

}  // namespace tavn
