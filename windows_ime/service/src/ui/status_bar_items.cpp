// SPDX-License-Identifier: Apache-2.0
#include "ui/status_bar_items.h"

#include <algorithm>
#include <array>

namespace tavn {
namespace {

constexpr std::array<StatusItemKind, kStatusBarCommandCount> kByCommand = {
    StatusItemKind::Label,   StatusItemKind::LanguageMenu, StatusItemKind::Punctuation, StatusItemKind::Emoji,
    StatusItemKind::Phrases, StatusItemKind::Voice,        StatusItemKind::ScreenOcr,   StatusItemKind::Translate,
    StatusItemKind::Settings, StatusItemKind::DocumentOcr,
};

}  // namespace

std::optional<StatusItemKind> status_item_of_command(std::uintptr_t index) {
  if (index == 0 || index > kStatusBarCommandCount) return std::nullopt;
  return kByCommand[index - 1];
}

std::uint32_t command_index_of(StatusItemKind item) {
  const auto found = std::find(kByCommand.begin(), kByCommand.end(), item);
  return static_cast<std::uint32_t>(found - kByCommand.begin()) + 1;
}

}  // namespace tavn
