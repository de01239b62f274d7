// SPDX-License-Identifier: Apache-2.0
#pragma once
// A test's view of what the window painter handed to the routines it calls (the control shapes,
// icons and custom rows) and which texts it drew where: off unless a test installs a recorder on
// its thread, so a frame painted for the screen pays one pointer test per call.
#include <string>
#include <string_view>
#include <vector>

#include "gfx/pixmap.h"
#include "layout/page_layout.h"

namespace tavn::settings_paint {

struct PaintCall {
  std::string routine;
  settings_layout::Rect box;
  // The call's on, checked or selected flag, or a text's weight above 0.
  bool state = false;
  // The label, value or drawn text.
  std::string text{};
  // The emphasis, text size or radius, where the call takes one.
  float number = 0.0F;
  Color colour{};
};

// Collects the calls of this thread while it lives; recorders do not nest.
class PaintCallRecorder {
 public:
  PaintCallRecorder();
  ~PaintCallRecorder();
  PaintCallRecorder(const PaintCallRecorder&) = delete;
  PaintCallRecorder& operator=(const PaintCallRecorder&) = delete;

  const std::vector<PaintCall>& calls() const { return calls_; }
  void add(PaintCall call) { calls_.push_back(std::move(call)); }

 private:
  std::vector<PaintCall> calls_;
};

bool recording_paint_calls();
void report_paint_call(std::string_view routine, const settings_layout::Rect& box, bool state = false,
                       std::string_view text = {}, float number = 0.0F, const Color& colour = {});

}  // namespace tavn::settings_paint
