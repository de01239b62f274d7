// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/window_system/window_focus.h"
#include "platform/window_system/window_geometry.h"
#include "platform/window_system/window_objects.h"
#include "platform/window_system/window_types.h"
#include "ui/show_no_activate.h"
#include "ui/shown_candidate_texts.h"

namespace tavn {
namespace {

// Checks two small helpers of the candidate window. One turns a candidate list into the texts kept
// for it, with an empty slot for entries that are not plain; this function builds its input
// entries. The other shows a hidden popup on top without activating it, which the fixture tests
// against an active application window, with the caller's flag deciding whether anything is done
// at all.
CandidateEntry candidate(std::string text, std::uint32_t kind) {
  CandidateEntry entry;
  entry.text = std::move(text);
  entry.kind = kind;
  return entry;
}

TEST(ShownCandidateTexts, OnlyPlainCandidatesKeepTheirText) {
  std::vector<CandidateEntry> candidates{candidate("你好", 0), candidate("Hello", kNumberedCandidateKind),
                                         candidate("😀", 1), candidate("世界", 0)};
  // The shown form differs from the text on purpose: the result must hold the entry's text, not
  // its display.
  candidates[0].display = "你好!";
  // Slots stay in place for the kinds other than 0, so index i still belongs to candidate i.
  const std::vector<std::optional<std::string>> expected{"你好", std::nullopt, std::nullopt, "世界"};
  EXPECT_EQ(shown_candidate_texts(candidates), expected);
  EXPECT_TRUE(shown_candidate_texts({}).empty());
}

// The application the user types in, active; the candidate window, a hidden popup that must come
// up above it without taking the activation.
class ShowNoActivate : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { (void)register_class(WindowClass{"ShowNoActivateTestWindow", {}, 0}); }

  ShowNoActivate() {
    // The application is made and activated first, so a popup that took the activation would be
    // noticed.
    application = make(kWsOverlappedWindow | kWsVisible, WindowRect{0, 0, 800, 600});
    (void)set_active_window(application);
    popup = make(kWsPopup, WindowRect{50, 60, 350, 100});
  }
  ~ShowNoActivate() override {
    (void)destroy_window(popup);
    (void)destroy_window(application);
  }

  static WindowHandle make(std::uint32_t style, WindowRect rect = {}) {
    CreateWindowParams params;
    params.class_name = "ShowNoActivateTestWindow";
    params.style = style;
    params.x = rect.left;
    params.y = rect.top;
    params.width = rect.width();
    params.height = rect.height();
    return create_window_ex(params).value();
  }

  WindowHandle application;
  WindowHandle popup;
};

TEST_F(ShowNoActivate, ShowsTopmostWithoutActivatingMovingOrSizing) {
  bool shown = false;
  show_no_activate(popup, shown);
  EXPECT_TRUE(shown);
  EXPECT_TRUE(is_window_visible(popup));
  EXPECT_EQ(get_active_window(), application);
  EXPECT_NE(get_window_long(popup, WindowLong::ExStyle) & kWsExTopmost, 0);
  EXPECT_EQ(get_window_rect(popup), (WindowRect{50, 60, 350, 100}));
  // The front of the list is the top of the stacking order.
  EXPECT_EQ(top_level_windows().front(), popup);
}

TEST_F(ShowNoActivate, AWindowRecordedAsShownIsLeftAlone) {
  bool shown = false;
  show_no_activate(popup, shown);
  (void)show_window(popup, kSwHide);
  // The flag is already true, so this call does nothing, although the window was hidden behind the
  // helper's back.
  show_no_activate(popup, shown);
  EXPECT_FALSE(is_window_visible(popup));

  bool recorded = true;  // shown, as far as the view knows
  const WindowHandle other = make(kWsPopup);
  show_no_activate(other, recorded);
  EXPECT_FALSE(is_window_visible(other));
  // The window wasn't raised either: the flag is checked before any change to the window.
  EXPECT_EQ(get_window_long(other, WindowLong::ExStyle) & kWsExTopmost, 0);
  (void)destroy_window(other);
}

}  // namespace
}  // namespace tavn
