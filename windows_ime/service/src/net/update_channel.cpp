// SPDX-License-Identifier: Apache-2.0
#include "net/update_channel.h"

namespace tavn {

Result<std::string_view> update_channel_key(NativeMachine machine) {
  switch (machine) {
    case NativeMachine::X64: return kX64ChannelKey;
    case NativeMachine::Arm64: return kArm64ChannelKey;
    case NativeMachine::X86: return fail(std::string(kX86MachineText));
    case NativeMachine::Other: break;
  }
  return fail(std::string(kUnknownMachineText));
}

}  // namespace tavn
