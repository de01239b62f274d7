// SPDX-License-Identifier: Apache-2.0
#include "shell/skin_row.h"

#include <variant>

#include "settings/settings_values.h"

namespace tavn::settings_shell {
namespace {

constexpr std::size_t kSkinCount = static_cast<std::size_t>(Skin::BerryBubble) + 1;

std::size_t option_count(const settings_model::RowKind& kind) {
  return std::visit(
      [](const auto& payload) -> std::size_t {
        if constexpr (requires { payload.options; }) {
          return payload.options.size();
        } else {
          return 0;
        }
      },
      kind);
}

}  // namespace

const settings_model::PageRow* skin_row_for_index(std::span<const settings_model::PageRow> rows, std::size_t index) {
  if (index >= kSkinCount) return nullptr;
  for (const settings_model::PageRow& row : rows) {
    if (row.id == "skin" && index < option_count(row.kind)) return &row;
  }
  return nullptr;
}

}  // namespace tavn::settings_shell
