// SPDX-License-Identifier: Apache-2.0
#include "window/caption_buttons.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/window_system/window_types.h"

namespace tavn::settings_window {
namespace {

// A button pressed: held and hovered, the mouse captured.
CaptionButtons pressed_on(std::intptr_t code) {
  // Starts from a fresh object with nothing hovered, so the press alone accounts for the repaint
  // and the hover.
  CaptionButtons buttons;
  const CaptionResponse down = buttons.on_nc_button_down(code);
  EXPECT_TRUE(down.consumed && down.capture && down.repaint);
  return buttons;
}

// Once the mouse is captured, Windows reports its release as a client message. The tests therefore
// end a press with on_button_up and the button under the pointer, not with a non-client hit code.
TEST(CaptionButtons, ReleaseActsOnlyOnThePressedButton) {
  struct Case {
    std::string name;
    std::intptr_t code;
    bool maximized;
    CaptionButton released_over;
    std::optional<std::uintptr_t> command;
  };
  const std::vector<Case> cases = {
      {"minimize", kHtMinButton, false, CaptionButton::minimize, kScMinimize},
      {"maximize", kHtMaxButton, false, CaptionButton::maximize, kScMaximize},
      {"maximize while maximized restores", kHtMaxButton, true, CaptionButton::maximize, kScRestore},
      {"close", kHtClose, false, CaptionButton::close, kScClose},
      {"close released over maximize", kHtClose, false, CaptionButton::maximize, std::nullopt},
      {"close released in the client", kHtClose, false, CaptionButton::none, std::nullopt},
  };
  for (const Case& c : cases) {
    CaptionButtons buttons = pressed_on(c.code);
    const CaptionResponse up = buttons.on_button_up(c.released_over, c.maximized);
    // The whole response is compared, so fields not named here must keep their defaults. The
    // capture is released in every case, also when the release was elsewhere and gives no command.
    EXPECT_EQ(up, (CaptionResponse{.consumed = true, .repaint = true, .release = true, .command = c.command}))
        << c.name;
    EXPECT_EQ(buttons.pressed(), CaptionButton::none) << c.name;
    // The hover is cleared even when the pointer is still over the button; a later non-client move
    // has to set it again.
    EXPECT_EQ(buttons.hovered(), CaptionButton::none) << c.name;
  }
}

// A press can be called off by moving away and taken up again by coming back. The pressed button
// stays the same throughout, and the hover says whether the release would count.
TEST(CaptionButtons, MovingOffAndBackBeforeTheRelease) {
  CaptionButtons off = pressed_on(kHtClose);
  EXPECT_EQ(off.on_mouse_move(CaptionButton::none), (CaptionResponse{.consumed = true, .repaint = true}));
  EXPECT_EQ(off.hovered(), CaptionButton::none);
  EXPECT_EQ(off.pressed(), CaptionButton::close);
  // The hover was already none, so there is nothing to repaint, but the move is still consumed
  // because a button is held.
  EXPECT_EQ(off.on_mouse_move(CaptionButton::maximize), (CaptionResponse{.consumed = true}))
      << "another button does not light up while close is held";
  EXPECT_EQ(off.hovered(), CaptionButton::none);
  EXPECT_EQ(off.on_button_up(CaptionButton::none, false).command, std::nullopt);

  CaptionButtons back = pressed_on(kHtClose);
  (void)back.on_mouse_move(CaptionButton::none);
  EXPECT_EQ(back.on_mouse_move(CaptionButton::close), (CaptionResponse{.consumed = true, .repaint = true}));
  EXPECT_EQ(back.hovered(), CaptionButton::close);
  // Leaving on the way does no harm: what counts is where the pointer is at the release.
  EXPECT_EQ(back.on_button_up(CaptionButton::close, false).command, kScClose);
}

// A default response leaves the message to the client's own handling. Without a press a client
// move does not light a button either; that hover comes from non-client moves.
TEST(CaptionButtons, ClientMessagesPassWhileNothingIsHeld) {
  CaptionButtons buttons;
  EXPECT_EQ(buttons.on_mouse_move(CaptionButton::close), CaptionResponse{});
  EXPECT_EQ(buttons.on_button_up(CaptionButton::close, false), CaptionResponse{});
  EXPECT_EQ(buttons.on_capture_changed(), CaptionResponse{});
  EXPECT_EQ(buttons.hovered(), CaptionButton::none);
}

// Windows can take the capture away in the middle of a press. The state is then reset as after a
// release, but without a command, and no release is asked for because the capture is already gone.
TEST(CaptionButtons, LostCaptureLetsGoWithoutAction) {
  CaptionButtons buttons = pressed_on(kHtMinButton);
  const CaptionResponse lost = buttons.on_capture_changed();
  EXPECT_EQ(lost, (CaptionResponse{.repaint = true})) << "no command, no release, and the client's lost capture runs";
  EXPECT_EQ(buttons.pressed(), CaptionButton::none);
  EXPECT_EQ(buttons.hovered(), CaptionButton::none);
  EXPECT_EQ(buttons.on_button_up(CaptionButton::minimize, false), CaptionResponse{}) << "the release comes too late";
}

// A move over maximize sets the hover like the others but is left unconsumed, so the default
// procedure sees it too. Each first move asks for leave tracking, without which no leave message
// would come to clear the hover.
TEST(CaptionButtons, HoverOnlyMaximizeReachesTheDefaultProcedure) {
  struct Case {
    std::intptr_t code;
    CaptionButton button;
    bool consumed;
  };
  for (const Case& c : {Case{kHtMinButton, CaptionButton::minimize, true}, Case{kHtMaxButton, CaptionButton::maximize, false},
                        Case{kHtClose, CaptionButton::close, true}}) {
    CaptionButtons buttons;
    const CaptionResponse move = buttons.on_nc_mouse_move(c.code);
    EXPECT_EQ(move, (CaptionResponse{.consumed = c.consumed, .repaint = true, .track_leave = true})) << c.code;
    EXPECT_EQ(buttons.hovered(), c.button);
    EXPECT_FALSE(buttons.on_nc_mouse_move(c.code).repaint) << "the same button again changes nothing";
  }
}

// A move to another non-client area and a leave both clear the hover with a single repaint.
// Repeated, they change nothing and give the default response.
TEST(CaptionButtons, HoverLeavesOnOtherCodesAndOnLeave) {
  CaptionButtons buttons;
  (void)buttons.on_nc_mouse_move(kHtClose);
  EXPECT_EQ(buttons.on_nc_mouse_move(kHtCaption), (CaptionResponse{.repaint = true}));
  EXPECT_EQ(buttons.hovered(), CaptionButton::none);
  EXPECT_EQ(buttons.on_nc_mouse_move(kHtCaption), CaptionResponse{});

  (void)buttons.on_nc_mouse_move(kHtMinButton);
  EXPECT_EQ(buttons.on_nc_mouse_leave(), (CaptionResponse{.repaint = true}));
  EXPECT_EQ(buttons.hovered(), CaptionButton::none);
  EXPECT_EQ(buttons.on_nc_mouse_leave(), CaptionResponse{});
}

// Maximize is held here. A non-client move over close is consumed without moving the hover there,
// and neither the caption nor a leave clears it, so the held button keeps its look until a client
// move says otherwise.
TEST(CaptionButtons, WhileHeldOnlyTheClientMoveChangesTheHover) {
  CaptionButtons buttons = pressed_on(kHtMaxButton);
  EXPECT_EQ(buttons.on_nc_mouse_move(kHtClose), (CaptionResponse{.consumed = true, .track_leave = true}));
  EXPECT_EQ(buttons.hovered(), CaptionButton::maximize);
  EXPECT_EQ(buttons.on_nc_mouse_move(kHtCaption), CaptionResponse{});
  EXPECT_EQ(buttons.on_nc_mouse_leave(), CaptionResponse{});
  EXPECT_EQ(buttons.hovered(), CaptionButton::maximize);
}

// Codes that belong to no button pass through untouched. A release on a button's code is consumed
// even though nothing was pressed, so the default procedure does not get it.
TEST(CaptionButtons, NonClientPressAndReleaseOfOtherCodesGoToTheDefaultProcedure) {
  CaptionButtons buttons;
  EXPECT_EQ(buttons.on_nc_button_down(kHtCaption), CaptionResponse{});
  EXPECT_EQ(buttons.pressed(), CaptionButton::none);
  EXPECT_EQ(buttons.on_nc_button_up(kHtTop), CaptionResponse{});
  EXPECT_EQ(buttons.on_nc_button_up(kHtClose), (CaptionResponse{.consumed = true}));
  (void)buttons.on_nc_mouse_move(kHtClose);
  EXPECT_EQ(buttons.on_nc_button_down(kHtClose), (CaptionResponse{.consumed = true, .repaint = true, .capture = true}))
      << "hovered already: being held still shows";
  // Pressed and hovered are as before, so no repaint is due, but the capture is asked for again.
  EXPECT_EQ(buttons.on_nc_button_down(kHtClose), (CaptionResponse{.consumed = true, .capture = true}))
      << "the double click's second press changes nothing";
}

TEST(CaptionButtons, HitCodesRoundTrip) {
  for (CaptionButton button : {CaptionButton::minimize, CaptionButton::maximize, CaptionButton::close}) {
    // The assertion guards the dereference on the next line, as an empty optional has no code to
    // read.
    ASSERT_TRUE(caption_hit_code(button));
    EXPECT_EQ(caption_button_of_hit(*caption_hit_code(button)), button);
  }
  EXPECT_EQ(caption_hit_code(CaptionButton::none), std::nullopt);
  // The round trip would also hold if two buttons had their codes swapped in both directions, so
  // the mapping is pinned to the constants as well.
  EXPECT_EQ(caption_button_of_hit(kHtCaption), CaptionButton::none);
  EXPECT_EQ(caption_button_of_hit(kHtMinButton), CaptionButton::minimize);
  EXPECT_EQ(caption_button_of_hit(kHtMaxButton), CaptionButton::maximize);
  EXPECT_EQ(caption_button_of_hit(kHtClose), CaptionButton::close);
}

}  // namespace
}  // namespace tavn::settings_window
