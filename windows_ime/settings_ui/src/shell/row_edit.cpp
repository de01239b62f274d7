// SPDX-License-Identifier: Apache-2.0
#include "shell/row_edit.h"

namespace tavn::settings_shell {

ApplyRowEdit clone_row_edit(std::uint8_t kind, const RowEdit& edit) {
  ApplyRowEdit action{edit, std::nullopt};
  if (kind != kPlainRowEditKind) action.kind = kind;
  return action;
}

}  // namespace tavn::settings_shell
