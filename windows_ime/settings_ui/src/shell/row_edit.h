// SPDX-License-Identifier: Apache-2.0
#pragma once
// A row's edit as the window hands it to a background action: two texts, and the kind byte the
// edit came with. Kind 2 is the plain edit; any other kind travels with the action so that its
// runner can tell the edits apart.
#include <cstdint>
#include <optional>
#include <string>

namespace tavn::settings_shell {

inline constexpr std::uint8_t kPlainRowEditKind = 2;

struct RowEdit {
  std::string first;
  std::string second;
  friend bool operator==(const RowEdit&, const RowEdit&) = default;
};

// The background action that applies a row edit; kind is none for the plain edit.
struct ApplyRowEdit {
  RowEdit edit;
  std::optional<std::uint8_t> kind;
  friend bool operator==(const ApplyRowEdit&, const ApplyRowEdit&) = default;
};

// A copy of the edit's texts, owned by the action, so the window may change its own at once.
ApplyRowEdit clone_row_edit(std::uint8_t kind, const RowEdit& edit);

}  // namespace tavn::settings_shell
