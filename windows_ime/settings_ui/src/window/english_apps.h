// SPDX-License-Identifier: Apache-2.0
#pragma once
// The user's list of programs that start in English, as the settings window changes it.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace tavn::settings_window {

// The list with program at its end, unless it holds exactly that name already.
inline std::vector<std::string> with_english_app(std::vector<std::string> apps, std::string program) {
  if (std::ranges::find(apps, program) == apps.end()) apps.push_back(std::move(program));
  return apps;
}

}  // namespace tavn::settings_window
