// SPDX-License-Identifier: Apache-2.0
#pragma once
// The release manifest's key for this machine's installers, chosen by its native processor. The
// key names are the update server's, Windows builds included.
#include <functional>
#include <string_view>

#include "ime_core/base/result.h"
#include "platform/native_machine.h"

namespace tavn {

inline constexpr std::string_view kX64ChannelKey = "windows_mongolian";
inline constexpr std::string_view kArm64ChannelKey = "windows_arm64_mongolian";
inline constexpr std::string_view kX86MachineText = "当前更新服务提供 x64 与 ARM64 安装包";
inline constexpr std::string_view kUnknownMachineText = "无法确定 Windows 原生架构";

// Where the native machine comes from; tests give one of their own.
using NativeMachineSource = std::function<NativeMachine()>;

// x64 and Arm64 have installers; x86 and anything else is the text telling why not.
Result<std::string_view> update_channel_key(NativeMachine machine);

}  // namespace tavn
