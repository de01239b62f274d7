// SPDX-License-Identifier: Apache-2.0
#include "platform/memory_release.h"

#include <malloc.h>

namespace tavn {

void release_free_memory() { (void)malloc_trim(0); }

}  // namespace tavn
