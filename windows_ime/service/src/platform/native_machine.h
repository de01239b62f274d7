// SPDX-License-Identifier: Apache-2.0
#pragma once
// The processor the machine itself runs (what IsWow64Process2 answers on Windows): the update
// check picks its installer by it, not by what this build was compiled for.
#include <string_view>

namespace tavn {

enum class NativeMachine { X64, Arm64, X86, Other };

// What a uname machine name stands for: x86_64 x64, aarch64 Arm64, i386 and i686 x86.
NativeMachine native_machine_named(std::string_view uname_machine);

// This machine's, from uname; a failing call is Other.
NativeMachine native_machine();

}  // namespace tavn
