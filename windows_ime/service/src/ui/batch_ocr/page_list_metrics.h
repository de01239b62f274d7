// SPDX-License-Identifier: Apache-2.0
#pragma once
// The page list's measures at the window's scale, shared by its painter, scrollbar and hit test.
#include "ui/batch_ocr/batch_ocr_layout.h"
#include "ui/batch_ocr/batch_ocr_window.h"

namespace tavn {

// Each row's box is 38 DIP high, leaving 4 DIP of its pitch between boxes.
inline constexpr float kPageRowBoxDip = 38.0F;

struct PageListMetrics {
  float s = 1.0F;
  float pitch = kBatchRowPitchDips;  // pixels
  float width = 0.0F;              // of the list, as laid out
  float height = 0.0F;
  float content = 0.0F;  // every row's pitch
  float max_scroll = 0.0F;
};

PageListMetrics page_list_metrics(const BatchOcrWindow& window);

}  // namespace tavn
