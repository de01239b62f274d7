// SPDX-License-Identifier: Apache-2.0
#pragma once
// Each seeds/<target>_seeds.cpp registers the first inputs of one fuzz target; tavn_fuzz_seeds
// writes them as <folder>/<target>/seed-<name>.
#include <string>
#include <utility>
#include <vector>

namespace tavn::fuzz {

using Seeds = std::vector<std::pair<std::string, std::string>>;  // name, bytes

struct SeedSet {
  std::string target;
  Seeds (*make)();
};

std::vector<SeedSet>& seed_sets();

struct SeedRegistration {
  SeedRegistration(const char* target, Seeds (*make)()) { seed_sets().push_back({target, make}); }
};

}  // namespace tavn::fuzz

#define TAVN_FUZZ_SEEDS(target)                                                                        \
  static ::tavn::fuzz::Seeds target##_seeds();                                                         \
  static const ::tavn::fuzz::SeedRegistration target##_seed_registration(#target, &target##_seeds); \
  static ::tavn::fuzz::Seeds target##_seeds()
