// SPDX-License-Identifier: Apache-2.0
#pragma once
// The build identity of the engine compiled into this program: one line of JSON with the members
// version, source_sha256, build_sha256, target, profile, features and toolchain_sha256, in that
// order, the three digests 64 lowercase hex digits each. Written by the build from the engine
// core's sources, the compiler and the flags.
#include <string_view>

namespace tavn {

std::string_view engine_identity_json();

}  // namespace tavn
