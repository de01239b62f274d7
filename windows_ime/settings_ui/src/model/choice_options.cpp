// SPDX-License-Identifier: Apache-2.0
#include "model/choice_options.h"

#include <span>

namespace tavn::settings_model {
namespace {

// Finds an option's catalog key in two steps: the row id picks a table, and the index is checked
// against its size. An unknown id yields an empty table, so the same check rejects it.
std::span<const std::string_view> option_table(std::string_view row_id) {
  if (row_id == "skin") return kSkinKeys;
  if (row_id == "backdrop") return kBackdropKeys;
  if (row_id == "app_theme") return kAppThemeKeys;
  return {};
}

}  // namespace

std::optional<std::string_view> choice_option_text(std::string_view row_id, std::uint64_t index) {
  const std::span<const std::string_view> table = option_table(row_id);
  // For "app_theme", index 3 gives the last key and 4 gives none.
  if (index >= table.size()) return std::nullopt;
  return table[index];
}

}  // namespace tavn::settings_model
