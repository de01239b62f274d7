// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the main button (108) offers for the state the window last read.
#include <string_view>

#include "ui/batch_ocr/batch_ocr_view.h"

namespace tavn {

struct BatchMainButton {
  std::string_view caption_key;
  bool enabled = true;
  friend bool operator==(const BatchMainButton&, const BatchMainButton&) = default;
};

// The first that holds: signed out, stopping, running, no rows, work without the offline model,
// some pages done (resume), else start.
BatchMainButton batch_main_button(const BatchOcrView& view, bool signed_in);

}  // namespace tavn
