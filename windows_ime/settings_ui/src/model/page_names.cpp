// SPDX-License-Identifier: Apache-2.0
#include "model/page_names.h"

#include <array>
#include <utility>

namespace tavn::settings_model {
namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 9> kAliases = {{
    {"ai", "translate"},
    {"apps", "input"},
    {"recall", "input"},
    {"help", "about"},
    {"tools", "phrase"},
    {"phrases", "phrase"},
    {"backup", "sync"},
    {"offline", "offline_ai"},
    {"clipboard", "phrase"},
}};

// In index order.
constexpr std::array<std::string_view, 15> kPages = {
    "welcome",    "input",    "lang", "voice",   "translate", "phrase", "clipboard",  "wordpacks",
    "appearance", "shortcut", "sync", "account", "about",     "ai",     "offline_ai"};

}  // namespace

std::string_view normalize_page_name(std::string_view name) {
  for (const auto& [alias, page] : kAliases) {
    if (alias == name) return page;
  }
  return name;
}

std::optional<std::uint32_t> page_index(std::string_view page) {
  for (std::uint32_t i = 0; i < kPages.size(); ++i) {
    if (kPages[i] == page) return i;
  }
  return std::nullopt;
}

std::optional<std::string_view> page_name_at_index(std::uint64_t index) {
  if (index >= kPages.size()) return std::nullopt;
  return kPages[index];
}

}  // namespace tavn::settings_model
