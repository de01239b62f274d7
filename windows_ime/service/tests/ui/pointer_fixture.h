// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the pointer tests of the host window share: a UI handle whose event hub has two sessions
// registered (the first owns the event queue), a host poster that counts the repaints asked for,
// and the host state the handlers work on, built by hand as a paint would leave it.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "shared_state/event_hub.h"
#include "shared_state/ui_handle.h"
#include "ui/ui_state.h"

namespace tavn::testdata {

class RepaintCounter final : public UiPoster {
 public:
  bool post(std::uint32_t message, std::uintptr_t, std::intptr_t) override {
    if (message == kUiRepaintMessage) ++repaints;
    return true;
  }
  int repaints = 0;
};

struct PointPx {
  float x = 0.0F;
  float y = 0.0F;
};

// Three cells in a row and the expand button after them; the middle candidate cannot be unlearned.
inline PaintedCandidates painted_list(std::optional<std::uint64_t> session, std::uint64_t revision) {
  PaintedCandidates list;
  list.cells = {{10, 10, 40, 30}, {50, 10, 40, 30}, {90, 10, 40, 30}};
  list.expand_button = PixelRect{130, 10, 20, 30};
  list.unlearn_texts = {"你好", std::nullopt, "拟好"};
  list.session = session;
  list.revision = revision;
  return list;
}

inline constexpr PointPx cell_centre(int i) { return {30.0F + 40.0F * static_cast<float>(i), 25.0F}; }
inline constexpr PointPx kExpandCentre{140, 25};
inline constexpr PointPx kOutside{300, 25};

struct PointerWorld {
  static constexpr std::uint64_t kA = 11;
  static constexpr std::uint64_t kB = 12;

  std::shared_ptr<UiHandle> ui = std::make_shared<UiHandle>();
  std::shared_ptr<EventHub> hub = std::make_shared<EventHub>();
  std::shared_ptr<RepaintCounter> poster = std::make_shared<RepaintCounter>();
  UiState state;

  PointerWorld() {
    ui->event_hub = hub;
    ui->host_window.store(poster);
    EXPECT_TRUE(hub->register_input_session(kA, "session-a", 100));
    EXPECT_TRUE(hub->register_input_session(kB, "session-b", 100));
    hub->activate_event_session(kA);
    state.ui = ui;
  }

  // The repaints asked for since the last call, each handled so that the next one posts again.
  int take_repaints() {
    const int n = poster->repaints;
    poster->repaints = 0;
    ui->redraw_pending = false;
    return n;
  }

  // What is queued for the session, taken.
  std::vector<ServerEvent> events(std::uint64_t session) {
    std::vector<ServerEvent> out;
    while (auto event = hub->wait_session_event(session, EventHub::Clock::time_point{})) out.push_back(std::move(*event));
    return out;
  }
};

}  // namespace tavn::testdata
