// SPDX-License-Identifier: Apache-2.0
#pragma once
// One key's facts as the key path collects them, from the offer to the applied answer.
#include <cstdint>

#include "tip/tsf/document.h"
#include "window_caret_insert.h"

namespace tavn::tip {

struct KeyCall {
  tsf::ITfContext* context = nullptr;
  std::uint32_t vk = 0;
  std::uint32_t key_data = 0;  // the low 32 bits of lParam
  std::uint32_t scan = 0;
  std::uint32_t modifiers = 0;  // with the extended bit
  bool test = false;
  bool release = false;
  bool modifier_key = false;
  // The F, J and K positions of the traditional Mongolian layout: free variation selectors.
  bool fvs_key = false;
  bool copy = false;
  bool candidate_space = false;
  bool manual_fvs = false;
  // The service left a shortcut to the application.
  bool unhandled_shortcut = false;
  // An fvs key's answer committed a variation selector, and with a composition active.
  bool variation_selector_committed = false;
  bool composition_seen = false;
  // The native editor's caret as the last key left it, and as read for this one.
  WindowCaretInsert earlier_snapshot;
  WindowCaretInsert fresh_snapshot;
};

}  // namespace tavn::tip
