// SPDX-License-Identifier: Apache-2.0
#pragma once
// Lists of texts handed from one owner to another.
#include <span>
#include <string>
#include <vector>

namespace tavn {

// A deep copy, in order.
inline std::vector<std::string> copy_string_list(std::span<const std::string> texts) {
  return std::vector<std::string>(texts.begin(), texts.end());
}

}  // namespace tavn
