#pragma once
// What this build is: the product version and the platform it was built for, as records and user
// agents name them.
#include <string_view>

namespace tavn {

inline constexpr std::string_view kProductVersion = "1.1.99";
inline constexpr std::string_view kBuildPlatform = "linux";
inline constexpr std::string_view kBuildArchitecture = "x86_64";
// The family and the architecture, build constants both.
inline constexpr std::string_view kBuildOsVersion = "linux x86_64";

}  // namespace tavn
