// SPDX-License-Identifier: Apache-2.0
#pragma once
// Windows on the test thread that record what reaches them, for the window system's tests.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/window_system/window_clock.h"
#include "platform/window_system/window_focus.h"
#include "platform/window_system/window_geometry.h"
#include "platform/window_system/window_input.h"
#include "platform/window_system/window_objects.h"

namespace tavn::testdata {

// The picture's word of an opaque COLORREF, as fill_rect leaves it.
constexpr std::uint32_t picture_word(std::uint32_t colour) {
  // A COLORREF has red in its low byte and the picture word has blue there, so the two swap and
  // green stays: rgb(1, 2, 3) is 0x00030201 and becomes 0xFF010203.
  return 0xFF000000U | ((colour & 0xFFU) << 16) | (colour & 0xFF00U) | ((colour >> 16) & 0xFFU);
}

struct Heard {
  WindowHandle window;
  std::uint32_t message = 0;
  std::uintptr_t wparam = 0;
  std::intptr_t lparam = 0;
};

// A class whose windows record every message into one log; answers come from an optional
// override, else DefWindowProc.
class RecordingClass {
 public:
  using Answer = std::function<std::optional<std::intptr_t>(WindowHandle, std::uint32_t, std::uintptr_t, std::intptr_t)>;

  // The procedure holds its own shared pointers to the log and the answer instead of this object.
  // Both members have their initial values before the constructor's body copies them.
  explicit RecordingClass(std::string name, std::uint32_t style = 0) : name_(std::move(name)) {
    auto log = log_;
    auto answer = answer_;
    (void)register_class(WindowClass{name_,
                                     [log, answer](WindowHandle w, std::uint32_t m, std::uintptr_t wp, std::intptr_t lp) {
                                       // The message is logged before it is answered, so the log
                                       // also holds messages that the override handles and those
                                       // sent while the window is being created.
                                       log->push_back({w, m, wp, lp});
                                       if (*answer) {
                                         if (auto given = (*answer)(w, m, wp, lp)) return *given;
                                       }
                                       return def_window_proc(w, m, wp, lp);
                                     },
                                     style});
  }
  // The windows go before their class, since a class can't be unregistered while windows of it
  // exist.
  ~RecordingClass() {
    for (const WindowHandle w : made_) (void)destroy_window(w);
    (void)unregister_class(name_);
  }
  RecordingClass(const RecordingClass&) = delete;
  RecordingClass& operator=(const RecordingClass&) = delete;

  // A failed creation gives a null handle and is not remembered for the destructor. The test sees
  // the failure through its later calls.
  WindowHandle make(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::uint32_t style = kWsPopup,
                    std::uint32_t ex_style = 0, WindowHandle parent = {}, std::uintptr_t id = 0) {
    CreateWindowParams params;
    params.class_name = name_;
    params.style = style;
    params.ex_style = ex_style;
    params.x = x;
    params.y = y;
    params.width = w;
    params.height = h;
    params.parent = parent;
    params.menu_or_id = id;
    const auto made = create_window_ex(params);
    if (made) made_.push_back(*made);
    return made.value_or(WindowHandle{});
  }

  // The new answer also applies to windows already made, because the procedure reads it through
  // the shared pointer at each message.
  void answer(Answer answer) { *answer_ = std::move(answer); }
  std::vector<Heard>& log() { return *log_; }
  // The messages of one window with these numbers, in order.
  std::vector<std::uint32_t> heard(WindowHandle window, const std::vector<std::uint32_t>& kinds) const {
    // The result follows the order of the log, not that of the kinds. A number listed twice in
    // kinds would be returned twice for each message.
    std::vector<std::uint32_t> out;
    for (const Heard& h : *log_) {
      if (h.window != window) continue;
      for (const std::uint32_t k : kinds) {
        if (h.message == k) out.push_back(k);
      }
    }
    return out;
  }
  std::size_t count(WindowHandle window, std::uint32_t message) const { return heard(window, {message}).size(); }

 private:
  std::string name_;
  std::shared_ptr<std::vector<Heard>> log_ = std::make_shared<std::vector<Heard>>();
  std::shared_ptr<Answer> answer_ = std::make_shared<Answer>();
  std::vector<WindowHandle> made_;
};

}  // namespace tavn::testdata
