// SPDX-License-Identifier: Apache-2.0
#include "platform/process_elevation.h"

#include <sys/auxv.h>
#include <unistd.h>

namespace tavn::settings_platform {

// Either sign is enough: effective uid 0, or AT_SECURE, which the kernel sets at exec.
bool process_runs_elevated() { return ::geteuid() == 0 || ::getauxval(AT_SECURE) != 0; }

}  // namespace tavn::settings_platform
