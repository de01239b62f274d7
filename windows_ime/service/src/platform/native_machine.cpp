// SPDX-License-Identifier: Apache-2.0
#include "platform/native_machine.h"

#include <sys/utsname.h>

namespace tavn {

// Matches the machine string exactly, case included; native_machine passes in what uname reports,
// so a name outside these four, such as armv7l, gives Other just as a failed call does.
NativeMachine native_machine_named(std::string_view uname_machine) {
  if (uname_machine == "x86_64") return NativeMachine::X64;
  if (uname_machine == "aarch64") return NativeMachine::Arm64;
  if (uname_machine == "i386" || uname_machine == "i686") return NativeMachine::X86;
  return NativeMachine::Other;
}

NativeMachine native_machine() {
  struct utsname names{};
  if (::uname(&names) != 0) return NativeMachine::Other;
  return native_machine_named(names.machine);
}

}  // namespace tavn
