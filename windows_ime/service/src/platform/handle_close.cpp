// SPDX-License-Identifier: Apache-2.0
#include "platform/handle_close.h"

#include <unistd.h>

namespace tavn {

// Closes a descriptor unless it is negative, discarding the result of close.
void close_handle_if_valid(int descriptor) {
  if (descriptor < 0) return;
  (void)::close(descriptor);
}

}  // namespace tavn
