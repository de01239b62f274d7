// SPDX-License-Identifier: Apache-2.0
#include "platform/process_privilege.h"

#include <sys/auxv.h>

namespace tavn::tip {

bool process_gained_privileges() { return getauxval(AT_SECURE) != 0; }

}  // namespace tavn::tip
