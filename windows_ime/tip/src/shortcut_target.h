// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the document looked like just before a key went to the application as its own shortcut:
// compared once the application has handled it, so that a composition the application moved or
// ended is settled, and one it ended only to copy is started again.
#include <cstdint>
#include <string>

#include "tip/com/com_ptr.h"
#include "tip/tsf/document.h"

namespace tavn::tip {

struct ShortcutTarget {
  com::ComPtr<tsf::ITfContext> context;
  com::ComPtr<tsf::ITfRange> range;  // a clone of the selection's
  tsf::TF_SELECTIONSTYLE style{};
  std::uint64_t window = 0;
  std::uint64_t action = 0;
  std::uint64_t focus_epoch = 0;
  std::uint64_t connection_epoch = 0;
  // At recording; later the text the text service's own writes leave.
  std::u16string document;
  com::ComPtr<tsf::ITfRange> composition_range;
  std::u16string composition_text;
  // The application ended the composition itself, as one that copies does.
  bool pending_copy = false;
};

}  // namespace tavn::tip
