// SPDX-License-Identifier: Apache-2.0
#include "window/forwarded_target.h"

#include "ime_core/base/utf8.h"
#include "window/window_messages.h"

namespace tavn::settings_window {

std::optional<std::string> accept_forwarded_target(const CopyDataStruct* record) {
  if (record == nullptr || record->dw_data != kPhraseHandOver || record->lp_data == nullptr) return std::nullopt;
  if (record->cb_data > kForwardedTargetLimit) return std::nullopt;
  // The length comes from the record, so the text needs no closing zero byte.
  const std::string_view text(static_cast<const char*>(record->lp_data), record->cb_data);
  if (!is_valid_utf8(text) || !is_edit_phrase_target(text)) return std::nullopt;
  // Copied because the data of a WM_COPYDATA message is valid only while that message is being
  // handled.
  return std::string(text);
}

}  // namespace tavn::settings_window
