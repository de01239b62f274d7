// SPDX-License-Identifier: Apache-2.0
#include "window/item_on_state.h"

#include <cstdint>
#include <variant>

#include "window/activation.h"

namespace tavn::settings_window {

using settings_layout::HitKind;

bool item_is_on(const settings_layout::HitItem& item, const settings_model::PageRow& row,
                const settings_model::RowValue& value) {
  switch (item.kind) {
    case HitKind::SwitchHit:
      if (const std::string* text = value.as_text()) return !switch_text_turns_on(*text);
      return value.as_toggle().value_or(false);
    case HitKind::OptionHit: return value.as_choice() == item.sub;
    case HitKind::MaskHit: {
      const std::optional<std::int64_t> mask = value.as_number();
      return mask && ((static_cast<std::uint64_t>(*mask) >> (item.sub % 64)) & 1U) != 0;
    }
    case HitKind::ChipHit: {
      const auto* pack = std::get_if<settings_model::row_kind::WordPack>(&row.kind);
      return pack != nullptr && item.sub < pack->buttons.size() && pack->buttons[item.sub].op == 0;
    }
    default: return false;
  }
}

}  // namespace tavn::settings_window
