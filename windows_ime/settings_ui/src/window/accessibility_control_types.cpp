// SPDX-License-Identifier: Apache-2.0
// Which UI Automation control a row without an action of its own stands for, by its kind.
#include "platform/window_system/accessibility_ids.h"
#include "window/accessibility_nodes.h"

namespace tavn::settings_window {

using settings_model::RowKindId;

std::int32_t row_node_control_type(const settings_model::PageRow& row) {
  switch (settings_model::kind_id(row.kind)) {
    case RowKindId::Toggle:
    case RowKindId::ToggleKeys:
    case RowKindId::TagList: return kUiaCheckBoxControlTypeId;
    case RowKindId::Segmented:
    case RowKindId::RadioList:
    case RowKindId::MaskChecks:
    case RowKindId::Tabs: return kUiaGroupControlTypeId;
    case RowKindId::Dropdown: return kUiaComboBoxControlTypeId;
    case RowKindId::Shortcut:
    case RowKindId::Feedback:
    case RowKindId::Button:
    case RowKindId::Expander:
    case RowKindId::ListItem: return kUiaButtonControlTypeId;
    case RowKindId::Slider: return kUiaSliderControlTypeId;
    case RowKindId::TextField:
    case RowKindId::TextFieldButton:
    case RowKindId::TextArea:
    case RowKindId::TryOut: return kUiaEditControlTypeId;
    case RowKindId::ButtonsRow: {
      const auto& buttons = std::get<settings_model::row_kind::ButtonsRow>(row.kind);
      return buttons.with_switch ? kUiaCheckBoxControlTypeId : kUiaTextControlTypeId;
    }
    case RowKindId::Radio: return kUiaRadioButtonControlTypeId;
    default: return kUiaTextControlTypeId;
  }
}

}  // namespace tavn::settings_window
