// SPDX-License-Identifier: Apache-2.0
#include "paint/paint_calls.h"

namespace tavn::settings_paint {
namespace {

// Keeps one recorder pointer per thread: constructing a PaintCallRecorder makes it the current
// one, and report_paint_call copies its arguments into that recorder, or returns at once when the
// pointer is null.
thread_local PaintCallRecorder* active_recorder = nullptr;

}  // namespace

PaintCallRecorder::PaintCallRecorder() { active_recorder = this; }

PaintCallRecorder::~PaintCallRecorder() {
  // Only the recorder that is current clears the pointer, so destroying another leaves the current
  // one installed.
  if (active_recorder == this) active_recorder = nullptr;
}

bool recording_paint_calls() { return active_recorder != nullptr; }

void report_paint_call(std::string_view routine, const settings_layout::Rect& box, bool state, std::string_view text,
                       float number, const Color& colour) {
  if (active_recorder == nullptr) return;
  active_recorder->add({std::string(routine), box, state, std::string(text), number, colour});
}

}  // namespace tavn::settings_paint
