// SPDX-License-Identifier: Apache-2.0
#pragma once
// Where the caret is on the screen, for the service to put its windows beside it: the
// application's text layout when it has one, else the system caret, in physical pixels at the
// DPI of the caret's monitor. An application without a layout yet is watched for one, so the
// caret is reported as soon as it exists.
#include <cstdint>

#include "platform/caret_geometry.h"
#include "tip/com/com_ptr.h"
#include "tip/tsf/document.h"
#include "tip/tsf/sinks.h"

namespace tavn::tip {

struct CaretQuery {
  WindowRect rect;
  std::uint32_t dpi = 96;
  // From the system caret, not the application's layout.
  bool fallback = false;
};

class CaretTracker {
 public:
  // The owner's layout sink is the one advised.
  explicit CaretTracker(tsf::ITfTextLayoutSink* owner) : owner_(owner) {}
  ~CaretTracker() { Stop(); }
  CaretTracker(const CaretTracker&) = delete;
  CaretTracker& operator=(const CaretTracker&) = delete;

  // False when neither the layout nor the system caret gives a rectangle.
  bool Query(tsf::ITfContext* context, tsf::TfClientId client_id, CaretQuery& caret);
  com::HRESULT TrackLayout(tsf::ITfContext* context);
  void Stop();

  const tsf::ITfContext* tracked_context() const { return context_.get(); }
  tsf::DWORD sink_cookie() const { return cookie_; }

 private:
  tsf::ITfTextLayoutSink* owner_;
  com::ComPtr<tsf::ITfContext> context_;
  tsf::DWORD cookie_ = tsf::TF_INVALID_COOKIE;
};

}  // namespace tavn::tip
