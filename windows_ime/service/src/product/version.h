// SPDX-License-Identifier: Apache-2.0
#pragma once
// What this build is: the product version and the platform it was built for, as records and user
// agents name them.
#include <cstdint>
#include <string_view>

namespace tavn {

inline constexpr std::string_view kProductVersion = "1.1.99";
// The service's build as clients are told it, and its version as one number (major * 10000 +
// minor * 100 + patch), which the updater compares.
inline constexpr std::string_view kServiceBuild = "tavn_service/1.1.99";
inline constexpr std::uint32_t kVersionCode = 10199;
inline constexpr std::string_view kBuildPlatform = "linux";
inline constexpr std::string_view kBuildArchitecture = "x86_64";
// The family and the architecture, build constants both.
inline constexpr std::string_view kBuildOsVersion = "linux x86_64";

}  // namespace tavn
