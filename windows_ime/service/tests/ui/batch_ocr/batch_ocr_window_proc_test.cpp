// SPDX-License-Identifier: Apache-2.0
// The batch OCR window as its thread makes it: its children, the top-level
// procedure, the buttons' subclass, open requests and the commands that act
// now.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "batch_ocr_window_thread_fixture.h"
#include "platform/window_system/accessible_props.h"
#include "platform/window_system/window_controls.h"
#include "platform/window_system/window_dwm.h"
#include "platform/window_system/window_geometry.h"
#include "platform/window_system/window_timers.h"
#include "text_catalog/current_ui_text.h"
#include "ui/batch_ocr/batch_ocr_commands.h"
#include "ui/batch_ocr/batch_ocr_panes.h"
#include "ui/batch_ocr/batch_ocr_procedures.h"

namespace tavn::testdata {
namespace {

// Drives one freshly built batch OCR window and checks what it leaves behind in its record, its
// child windows, its timer and the focus. Input takes three roads: messages sent straight to a
// window, key presses that pass through the dialog handling first, and direct calls of the command
// handler. The fixture queues an open request before the window is built, so a test starts from a
// visible, signed-out window with no job. Later requests need two steps, a send into the channel
// and then the message that makes the window read it. The table of expected children is compared
// by position, because creation order is also the Tab order.
struct ExpectedChild {
  std::uint64_t id;
  const char* class_name;
  bool tab_stop;
  const char* caption_key;
};

// Nineteen entries in creation order. A null caption key stands for a child without a catalog
// caption of its own: the two labels and the result pane.
constexpr ExpectedChild kExpected[] = {
    {kBatchCloseId, "BUTTON", true, "a11y.window.close"},
    {kBatchChooseFilesId, "BUTTON", true, "batch_ocr.choose"},
    {kBatchLanguageId, "BUTTON", true, "batch_ocr.language"},
    {kBatchMoveUpId, "BUTTON", true, "batch_ocr.up"},
    {kBatchMoveDownId, "BUTTON", true, "batch_ocr.down"},
    {kBatchRemoveId, "BUTTON", true, "batch_ocr.remove"},
    {kBatchStartId, "BUTTON", true, "batch_ocr.start"},
    {kBatchCopyAllId, "BUTTON", true, "batch_ocr.copy_all"},
    {kBatchExportId, "BUTTON", true, "batch_ocr.export"},
    {kBatchPreviewTabId, "BUTTON", true, "batch_ocr.preview"},
    {kBatchResultTabId, "BUTTON", true, "batch_ocr.result"},
    {kBatchChooseImagesId, "BUTTON", true, "batch_ocr.choose_images"},
    {kBatchPrepareOfflineId, "BUTTON", true, "batch_ocr.prepare_offline"},
    {kBatchOverlayOkId, "BUTTON", true, "ui.ok"},
    {kBatchOverlayCancelId, "BUTTON", true, "ui.cancel"},
    {kBatchProgressCountId, "STATIC", false, nullptr},
    {kBatchMessageLineId, "STATIC", false, nullptr},
    {kBatchPageListId, "TavnTypeBatchOcrPages", true, "batch_ocr.file_page"},
    {kBatchResultPaneId, "TavnTypeBatchOcrResult", true, nullptr},
};

using BatchOcrWindowMade = BatchOcrThreadTest;

TEST_F(BatchOcrWindowMade, NineteenChildrenInTheirOrderWithClassesStylesAndCaptions) {
  // What a child reads once the first refresh has run, signed out with no job: the language button
  // names the language, the main and big buttons offer the sign-in, the progress counts nothing.
  const auto shown_caption = [&](const ExpectedChild& e) -> std::string {
    // These ids are answered before the table's caption key is looked at, since the first refresh
    // has already replaced their captions.
    switch (e.id) {
      case kBatchLanguageId:
        return current_ui_text(*store_, "lang.mvf");
      case kBatchStartId:
      case kBatchChooseImagesId:
        return current_ui_text(*store_, "item.account.login");
      case kBatchProgressCountId:
        return "0 / 0";
      default:
        // A null key means the child is expected to have empty text, as the message line and the
        // result pane do here.
        return e.caption_key ? current_ui_text(*store_, e.caption_key) : "";
    }
  };
  // The sizes must agree before the loop, which indexes both sequences with the same i.
  ASSERT_EQ(window_->children.size(), std::size(kExpected));
  for (std::size_t i = 0; i < std::size(kExpected); ++i) {
    const ExpectedChild& e = kExpected[i];
    SCOPED_TRACE(e.id);
    ASSERT_EQ(window_->children[i].first, e.id);
    // The handle is optional; an empty one means the child was not made, and the next line would
    // dereference it.
    ASSERT_TRUE(window_->children[i].second);
    const WindowHandle c = *window_->children[i].second;
    EXPECT_EQ(window_class_name(c), e.class_name);
    EXPECT_EQ(get_window_long(c, WindowLong::Id), static_cast<std::intptr_t>(e.id));
    const auto style = static_cast<std::uint32_t>(get_window_long(c, WindowLong::Style));
    EXPECT_EQ((style & kWsTabStop) != 0, e.tab_stop);
    EXPECT_NE(style & kWsChild, 0U);
    const std::string_view kind = e.class_name;
    if (kind == "BUTTON") {
      // The button type is a number held in the low style bits, not a single flag, so it is masked
      // out and compared as a whole. The label type below works the same way.
      EXPECT_EQ(style & kBsTypeMask, kBsOwnerDraw);
    }
    if (kind == "STATIC") {
      EXPECT_EQ(style & kSsTypeMask, kSsOwnerDraw);
    }
    EXPECT_EQ(window_text(c), shown_caption(e));
    // The subclass makes every button and label take Enter; the panes are left
    // alone.
    const bool subclassed = kind != "TavnTypeBatchOcrPages" && kind != "TavnTypeBatchOcrResult";
    // The wparam names the key being asked about. A control that does not claim Enter loses it to
    // the dialog manager, which turns it into the default button's command.
    const std::intptr_t code = send_message(c, kWmGetDlgCode, kVkReturn, 0);
    EXPECT_EQ((code & kDlgcWantAllKeys) != 0, subclassed);
  }
}

TEST_F(BatchOcrWindowMade, TopLevelWindowPanesAndFrame) {
  const WindowHandle top = window_->hwnd;
  EXPECT_EQ(window_class_name(top), kBatchOcrWindowClass);
  EXPECT_EQ(window_text(top), current_ui_text(*store_, "batch_ocr.title"));
  EXPECT_NE(get_window_long(top, WindowLong::ExStyle) & kWsExAppWindow, 0);
  const auto style = static_cast<std::uint32_t>(get_window_long(top, WindowLong::Style));
  // The caption and thick-frame styles are set although the window has no non-client area; the
  // hit-test test checks the zero answer that takes that area away.
  for (const std::uint32_t bit : {kWsPopup, kWsClipChildren, kWsCaption, kWsThickFrame}) EXPECT_NE(style & bit, 0U);
  const WindowRect rect = *get_window_rect(top);
  // The size is given at 96 DPI and scaled in whole numbers: 900 × 650 stays as it is at 96 and
  // becomes 1350 × 975 at 144.
  EXPECT_EQ(rect.width(), static_cast<std::int32_t>(900 * window_->dpi / 96));
  EXPECT_EQ(rect.height(), static_cast<std::int32_t>(650 * window_->dpi / 96));
  EXPECT_EQ(dwm_frame_margins(top), (DwmMargins{0, 0, 0, 1}));
  const auto corner = dwm_window_attribute(top, kDwmwaWindowCornerPreference);
  ASSERT_TRUE(corner);
  // The attribute comes back as raw bytes. It is a four-byte little-endian value, so a small
  // number such as the corner preference sits in the first byte.
  ASSERT_EQ(corner->size(), 4U);
  EXPECT_EQ((*corner)[0], kDwmwcpRound);
  const AccProps list = hwnd_props(child(kBatchPageListId), kObjidClient, kChildidSelf);
  const AccProps pane = hwnd_props(child(kBatchResultPaneId), kObjidClient, kChildidSelf);
  EXPECT_EQ(list.at(kPropidAccRole), AccPropValue(std::int32_t{44}));
  EXPECT_EQ(pane.at(kPropidAccRole), AccPropValue(std::int32_t{42}));
  EXPECT_EQ(pane.at(kPropidAccName), AccPropValue(current_ui_text(*store_, "batch_ocr.result")));
  EXPECT_EQ(window_class_name(top), "TavnTypeBatchOcrWindow");
  EXPECT_EQ(window_->result_drag, kDraggingNoThumb);
  // The dark field doubles as a marker: kBatchNoBrushes in it means that no brushes have been made
  // for any colours yet.
  EXPECT_NE(window_->colour_key.dark, kBatchNoBrushes) << "the first refresh made the brushes";
  EXPECT_TRUE(window_->result_brush && window_->window_brush);
  ASSERT_TRUE(window_->batch);
  // Compares the pointers: the batch works on the very store the window was given, not on a second
  // one over the same folder.
  EXPECT_EQ(window_->batch->context, store_);
}

// Nothing is sent here. The request that SetUp queued before building the window is what showed
// it, started the 500 ms timer and placed the focus.
TEST_F(BatchOcrWindowMade, TheFirstRequestShowsItWithTheRefreshTimerAndFocusOnTheBigChooseButton) {
  EXPECT_TRUE(is_window_visible(window_->hwnd));
  EXPECT_EQ(get_foreground_window(), window_->hwnd);
  EXPECT_EQ(timer_interval(window_->hwnd, kBatchRefreshTimer), 500U);
  EXPECT_EQ(get_focus(), child(kBatchChooseImagesId));
}

TEST_F(BatchOcrWindowMade, TabWalksTheTabStopsInCreationOrder) {
  (void)set_focus(child(kBatchCloseId));
  std::vector<std::uint64_t> walked;
  // Seventeen presses go three times round the five shown stops and two further, so the wrap from
  // the last stop to the first is crossed more than once.
  for (std::size_t i = 0; i < 17; ++i) {
    press(kVkTab);
    // The id is read from whichever window has the focus after the press; a press that left
    // nothing focused would break the dereference.
    walked.push_back(static_cast<std::uint64_t>(get_window_long(*get_focus(), WindowLong::Id)));
  }
  // Without rows or a card only these are shown, in creation order, wrapping.
  const std::vector<std::uint64_t> expected = {101, 102, 118, 125, 2,   101, 102, 118, 125,
                                               2,   101, 102, 118, 125, 2,   101, 102};
  EXPECT_EQ(walked, expected);
}

// The points are offsets from the window's top left corner: the corner itself, a point in the top
// strip, one in the body and the last pixel at the bottom right.
TEST_F(BatchOcrWindowMade, HitTestThroughTheProcedureAndNoNonClientArea) {
  const WindowRect r = *get_window_rect(window_->hwnd);
  const auto at = [&](std::int32_t x, std::int32_t y) {
    // Hit-test messages carry screen coordinates, so the window's own position is added to each
    // offset.
    return send_message(window_->hwnd, kWmNcHitTest, 0, make_point_lparam(r.left + x, r.top + y));
  };
  EXPECT_EQ(at(0, 0), kHtTopLeft);
  EXPECT_EQ(at(450, 20), kHtCaption);
  EXPECT_EQ(at(450, 300), kHtClient);
  // The right and bottom edges of a rectangle lie just outside it, hence the minus one on both
  // axes.
  EXPECT_EQ(at(r.width() - 1, r.height() - 1), kHtBottomRight);
  // With a wparam of 1, an answer of 0 leaves the proposed rectangle as it is, which makes the
  // whole window client area.
  EXPECT_EQ(send_message(window_->hwnd, kWmNcCalcSize, 1, 0), 0);
}

TEST_F(BatchOcrWindowMade, MinimumTrackSizeIsScaledByTheDpi) {
  // The base is 740 × 540 at 96 DPI. At 144 the factor is 1.5, giving 1110 × 810; at 120 it is
  // 1.25, giving 925 × 675.
  for (const auto& [dpi, width, height] : {std::tuple{96U, 740, 540}, {144U, 1110, 810}, {120U, 925, 675}}) {
    // Only the record's DPI is changed, with no message, so the answer has to be worked out from
    // the record at the time of asking.
    window_->dpi = dpi;
    MinMaxInfo info{};
    EXPECT_EQ(send_message(window_->hwnd, kWmGetMinMaxInfo, 0, reinterpret_cast<std::intptr_t>(&info)), 0);
    EXPECT_EQ(info.min_track_size, (WindowPoint{width, height})) << dpi;
  }
}

TEST_F(BatchOcrWindowMade, ADpiChangeMovesToTheSuggestedRectangleAndLaysOutAtTheNewScale) {
  const float close_at_96 = layout_control(window_->layout, kBatchCloseId)->width;
  // The size is 900 × 650 times 1.5, and the origin differs from zero so that a move is checked
  // along with the resize.
  WindowRect suggested{40, 30, 40 + 1350, 30 + 975};
  // The wparam holds the new DPI twice, horizontal in the low word and vertical in the high word;
  // the lparam points to the suggested rectangle, which must live until the send returns.
  EXPECT_EQ(send_message(window_->hwnd, kWmDpiChanged, 144 | (144 << 16), reinterpret_cast<std::intptr_t>(&suggested)),
            0);
  EXPECT_EQ(window_->dpi, 144U);
  EXPECT_EQ(get_window_rect(window_->hwnd), suggested);
  // The laid-out width is in scaled units, so 144 over 96 makes it 1.5 times what was read before
  // the message.
  EXPECT_FLOAT_EQ(layout_control(window_->layout, kBatchCloseId)->width, close_at_96 * 1.5F);
}

TEST_F(BatchOcrWindowMade, ClosingWithoutACardStopsHidesAndForgetsThePutOffSignIn) {
  (void)send_message(child(kBatchMoveUpId), kWmMouseMove, 0, 0);
  // Confirms that a tooltip is up before closing; otherwise the last check of the test would pass
  // without the close having done anything.
  ASSERT_TRUE(window_->tooltip->text);
  window_->pending_sign_in_action = std::chrono::steady_clock::now();
  EXPECT_EQ(send_message(window_->hwnd, kWmClose, 0, 0), 0);
  // The window is hidden, not destroyed, and so a later open request can show the same one again.
  EXPECT_TRUE(is_window(window_->hwnd));
  EXPECT_FALSE(is_window_visible(window_->hwnd));
  EXPECT_TRUE(window_->batch->stop.load());
  EXPECT_FALSE(window_->pending_sign_in_action);
  // The interval is an optional, and an empty one means that no such timer is running.
  EXPECT_FALSE(timer_interval(window_->hwnd, kBatchRefreshTimer));
  EXPECT_FALSE(window_->tooltip->text);
}

TEST_F(BatchOcrWindowMade, ClosingWithACardOnlyClosesTheCard) {
  // The card is set in the record directly, without the command that would raise it, as the close
  // handler decides by this field.
  window_->overlay = BatchOverlay::RemoveRow;
  EXPECT_EQ(send_message(window_->hwnd, kWmClose, 0, 0), 0);
  EXPECT_EQ(window_->overlay, BatchOverlay::None);
  EXPECT_TRUE(is_window_visible(window_->hwnd));
  // The job goes on: closing the card must set neither the stop flag nor end the refresh timer.
  EXPECT_FALSE(window_->batch->stop.load());
  EXPECT_EQ(timer_interval(window_->hwnd, kBatchRefreshTimer), 500U);
}

// The dialog manager turns Escape into the cancel command, id 2. That is the close button's id, as
// the Tab walk shows by starting on that button and coming back to 2 after five presses. The
// focused button therefore plays no part.
TEST_F(BatchOcrWindowMade, EscapeActsAsTheCloseButton) {
  (void)set_focus(child(kBatchChooseFilesId));
  window_->overlay = BatchOverlay::ChangeLanguage;
  press(kVkEscape);
  EXPECT_EQ(window_->overlay, BatchOverlay::None);
  EXPECT_TRUE(is_window_visible(window_->hwnd));
  // The first Escape was used up by the card; with none left, the second one hides the window.
  press(kVkEscape);
  EXPECT_FALSE(is_window_visible(window_->hwnd));
}

TEST_F(BatchOcrWindowMade, EnterOnAFocusedButtonClicksItOnceButNotOnAutoRepeat) {
  std::vector<std::uintptr_t> commands;
  // A subclass added last is called first, so this one sees each command before the window does.
  // It records the wparam and passes the message on, and the command still takes effect.
  ASSERT_TRUE(set_window_subclass(
      window_->hwnd,
      [&commands](WindowHandle w, std::uint32_t m, std::uintptr_t wp, std::intptr_t lp, std::uintptr_t,
                  std::uintptr_t) {
        if (m == kWmCommand) commands.push_back(wp);
        return def_subclass_proc(w, m, wp, lp);
      },
      77, 0));
  (void)set_focus(child(kBatchResultTabId));
  // Bit 30 of a key message's lparam says that the key was already down, which marks an
  // auto-repeat. Without this check a held Enter would click again and again.
  press(kVkReturn, std::intptr_t{1} << 30);
  EXPECT_TRUE(commands.empty());
  EXPECT_EQ(window_->result_tab, kBatchPreviewTab);
  press(kVkReturn);
  // A click has notification code 0 in the high word, so the whole wparam equals the bare button
  // id. One entry also proves that Enter was not handled twice.
  EXPECT_EQ(commands, (std::vector<std::uintptr_t>{kBatchResultTabId}));
  EXPECT_EQ(window_->result_tab, kBatchResultTextTab);
  (void)remove_window_subclass(window_->hwnd, 77);
}

TEST_F(BatchOcrWindowMade, HoveringAnIconButtonShowsItsCaptionAsTooltip) {
  (void)send_message(child(kBatchStartId), kWmMouseMove, 0, 0);
  EXPECT_EQ(window_->hovered_button, child(kBatchStartId));
  EXPECT_FALSE(window_->tooltip->text) << "a button with its caption on it has no tooltip";
  // These buttons keep their caption as window text, and the tooltip takes its words from there.
  // Going from one straight to the next also checks that the tooltip follows without a leave
  // message in between.
  for (const std::uint64_t id : {kBatchMoveUpId, kBatchMoveDownId, kBatchRemoveId}) {
    SCOPED_TRACE(id);
    (void)send_message(child(id), kWmMouseMove, 0, 0);
    EXPECT_EQ(window_->hovered_button, child(id));
    ASSERT_TRUE(window_->tooltip->text);
    EXPECT_EQ(*window_->tooltip->text, window_text(child(id)));
    EXPECT_EQ(window_->tooltip->dpi, window_->dpi);
    // The anchor is the button's rectangle on the screen, not its place within the window.
    EXPECT_EQ(window_->tooltip->anchor, *get_window_rect(child(id)));
  }
  // Set by hand to show that leaving a button clears the row hover as well as the button hover.
  window_->hover_row = 1;
  (void)send_message(child(kBatchRemoveId), kWmMouseLeave, 0, 0);
  EXPECT_FALSE(window_->hovered_button);
  EXPECT_FALSE(window_->hover_row);
  EXPECT_FALSE(window_->tooltip->text);
}

TEST_F(BatchOcrWindowMade, SettingTheTitleKeepsTheWindowShown) {
  // The message carries a bare pointer to these characters. Sending is synchronous, so a local
  // string lives long enough.
  const std::string title = "Files";
  (void)send_message(window_->hwnd, kWmSetText, 0, reinterpret_cast<std::intptr_t>(title.c_str()));
  EXPECT_EQ(window_text(window_->hwnd), title);
  EXPECT_TRUE(is_window_visible(window_->hwnd));
}

TEST_F(BatchOcrWindowMade, CommandsIgnoreNonClicksAndCardlessButtonsWhileACardIsUp) {
  window_->toast = BatchToast{"x", std::chrono::steady_clock::now()};
  // The last argument is the notification code: 1 is not a click, and it must be turned away
  // before the toast is touched.
  batch_ocr_command(*window_, kBatchResultTabId, 1);
  EXPECT_EQ(window_->result_tab, kBatchPreviewTab);
  EXPECT_TRUE(window_->toast) << "a non-click leaves everything alone";
  window_->overlay = BatchOverlay::RemoveRow;
  // A real click on a button that does not belong to the card: the toast goes, but the tab stays
  // where it was because the card is up.
  batch_ocr_command(*window_, kBatchResultTabId, 0);
  EXPECT_EQ(window_->result_tab, kBatchPreviewTab);
  EXPECT_FALSE(window_->toast) << "every click removes the toast";
  // Cancel belongs to the card, so it still acts, and it closes the card and not the window.
  batch_ocr_command(*window_, kBatchOverlayCancelId, 0);
  EXPECT_EQ(window_->overlay, BatchOverlay::None);
  EXPECT_TRUE(is_window_visible(window_->hwnd));
}

TEST_F(BatchOcrWindowMade, TabButtonsSwitchThePaneAndItsScreenReaderName) {
  const auto pane_name = [&] {
    return hwnd_props(child(kBatchResultPaneId), kObjidClient, kChildidSelf).at(kPropidAccName);
  };
  // The pane already bears the result name from its creation, so this first switch proves the tab;
  // the switch back to the preview is what proves that the name changes.
  batch_ocr_command(*window_, kBatchResultTabId, 0);
  EXPECT_EQ(window_->result_tab, kBatchResultTextTab);
  EXPECT_EQ(pane_name(), AccPropValue(current_ui_text(*store_, "batch_ocr.result")));
  batch_ocr_command(*window_, kBatchPreviewTabId, 0);
  EXPECT_EQ(window_->result_tab, kBatchPreviewTab);
  EXPECT_EQ(pane_name(), AccPropValue(current_ui_text(*store_, "batch_ocr.preview")));
}

TEST_F(BatchOcrWindowMade, TheCloseCommandHidesTheWindow) {
  // The close button's command must end as the close message does when no card is up, with the
  // window hidden.
  batch_ocr_command(*window_, kBatchCloseId, 0);
  EXPECT_FALSE(is_window_visible(window_->hwnd));
}

TEST_F(BatchOcrWindowMade, ARequestWhileHiddenShowsItAgainWithTheTimerRestarted) {
  (void)send_message(window_->hwnd, kWmClose, 0, 0);
  ASSERT_FALSE(timer_interval(window_->hwnd, kBatchRefreshTimer));
  (void)set_foreground_window(WindowHandle{});
  // Sending only queues the request. The window takes it up when the message on the next line
  // arrives.
  ASSERT_TRUE(sender_->send(BatchOcrOpenRequest{}));
  EXPECT_EQ(send_message(window_->hwnd, kBatchOpenRequestsMessage, 0, 0), 0);
  EXPECT_TRUE(is_window_visible(window_->hwnd));
  // The foreground was cleared above, so this cannot pass on a value left from the first showing.
  EXPECT_EQ(get_foreground_window(), window_->hwnd);
  EXPECT_EQ(timer_interval(window_->hwnd, kBatchRefreshTimer), 500U);
}

TEST_F(BatchOcrWindowMade, ARequestLeavesAUsableFocusAndMovesOneOutsideTheWindow) {
  (void)set_focus(child(kBatchChooseFilesId));
  ASSERT_TRUE(sender_->send(BatchOcrOpenRequest{}));
  (void)send_message(window_->hwnd, kBatchOpenRequestsMessage, 0, 0);
  // The focused button is shown and enabled, so the request leaves it alone and does not go back
  // to the big choose button.
  EXPECT_EQ(get_focus(), child(kBatchChooseFilesId));
  (void)enable_window(child(kBatchChooseFilesId), false);
  // The focused button has just been disabled. With a card up, the focus must land on one of the
  // card's own buttons, and Cancel is the one expected.
  window_->overlay = BatchOverlay::RemoveRow;
  ASSERT_TRUE(sender_->send(BatchOcrOpenRequest{}));
  (void)send_message(window_->hwnd, kBatchOpenRequestsMessage, 0, 0);
  EXPECT_EQ(get_focus(), child(kBatchOverlayCancelId));
}

TEST_F(BatchOcrWindowMade, ARequestForAnAccountNotSignedInOrUnderACardIsRefusedWithAToast) {
  sign_in(3);
  // Copies the identity of this particular sign-in. The requests below keep using it after the
  // account has changed.
  const AccountIdentity three = *current_account_identity(*store_);
  // Clears the old toast and sets the card for each case, then returns the toast the request
  // raised, or "(none)" if it raised none.
  const auto request = [&](const AccountIdentity& account, BatchOverlay card) {
    window_->toast.reset();
    window_->overlay = card;
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and this lambda
    // returns a string.
    EXPECT_TRUE(sender_->send(BatchOcrOpenRequest{account, {"/tmp/a.png"}}));
    (void)send_message(window_->hwnd, kBatchOpenRequestsMessage, 0, 0);
    return window_->toast ? window_->toast->text : std::string("(none)");
  };
  **store_->account.record.write() = std::nullopt;
  // The revision goes up with each change of the record, as in sign_in, so that the sign-out
  // counts as a change of account.
  store_->account.revision.fetch_add(1);
  EXPECT_EQ(request(three, BatchOverlay::None), current_ui_text(*store_, "offline.st.signed_out"));
  sign_in(4);
  EXPECT_EQ(request(three, BatchOverlay::None), current_ui_text(*store_, "offline.st.signed_out"));
  // The user is 3 again, but the revision has moved on since the identity was taken, so the two
  // sign-ins do not match.
  sign_in(3);
  EXPECT_EQ(request(three, BatchOverlay::None), current_ui_text(*store_, "offline.st.signed_out"))
      << "an earlier sign-in of the same user";
  const AccountIdentity now = *current_account_identity(*store_);
  // The identity matches this time, which leaves the card as the only ground for refusing; hence
  // the other text.
  EXPECT_EQ(request(now, BatchOverlay::RemoveRow), current_ui_text(*store_, "batch_ocr.recognizing"));
}

TEST_F(BatchOcrWindowMade, ARequestWithoutAnAccountOnlyShowsTheWindow) {
  (void)send_message(window_->hwnd, kWmClose, 0, 0);
  // The request names a file but no account, and there is nothing to compare with the signed-in
  // one, so no refusal is shown.
  ASSERT_TRUE(sender_->send(BatchOcrOpenRequest{std::nullopt, {"/tmp/a.png"}}));
  (void)send_message(window_->hwnd, kBatchOpenRequestsMessage, 0, 0);
  EXPECT_TRUE(is_window_visible(window_->hwnd));
  EXPECT_FALSE(window_->toast);
}

}  // namespace
}  // namespace tavn::testdata

namespace tavn::testdata {
namespace {

TEST_F(BatchOcrWindowMade, ControlColoursHandTheResultPaneItsOwnBrush) {
  // Made-up brush numbers, different from each other, so that the answer tells which of the two
  // was handed out.
  window_->result_brush = 501;
  window_->window_brush = 502;
  for (const std::uint32_t message : {kWmCtlColorEdit, kWmCtlColorStatic}) {
    // The lparam of a colour message is the handle of the control about to paint; the procedure
    // picks the brush by it.
    const auto pane = static_cast<std::intptr_t>(child(kBatchResultPaneId).value);
    const auto label = static_cast<std::intptr_t>(child(kBatchMessageLineId).value);
    EXPECT_EQ(send_message(window_->hwnd, message, 0, pane), 501) << message;
    EXPECT_EQ(send_message(window_->hwnd, message, 0, label), 502) << message;
  }
}

TEST_F(BatchOcrWindowMade, AThemeChangeMakesTheBrushesAgainEvenForTheSameColours) {
  for (const std::uint32_t message : {kWmThemeChanged, kWmWinIniChange}) {
    const BatchColourKey before = window_->colour_key;
    // A copy of the old handle, needed because the field is overwritten when the brushes are made
    // again.
    const std::optional<std::intptr_t> brush = window_->result_brush;
    ASSERT_NE(before.dark, kBatchNoBrushes) << "the first refresh made them";
    EXPECT_EQ(send_message(window_->hwnd, message, 0, 0), 0);
    // The colours are the same as before, so a refresh that only compared keys would have kept the
    // old brushes. The new handle below shows that they were made again.
    EXPECT_EQ(window_->colour_key, before) << message;
    ASSERT_TRUE(window_->result_brush);
    EXPECT_NE(window_->result_brush, brush) << message;
  }
}

TEST_F(BatchOcrWindowMade, TheSignedInMessageRunsChooseFilesAsAClick) {
  // The toast serves as a probe: a click takes it away, so its absence shows that the message went
  // through the click path.
  window_->toast = BatchToast{"x", std::chrono::steady_clock::now()};
  EXPECT_EQ(send_message(window_->hwnd, kBatchSignedInMessage, 0, 0), 0);
  EXPECT_FALSE(window_->toast) << "a click of 101 clears the message line first";
}

}  // namespace
}  // namespace tavn::testdata

namespace tavn::testdata {
namespace {

TEST_F(BatchOcrWindowMade, BeingActivatedMakesTheBatchStateFollowTheAccount) {
  // Copies the loaded identity while the lock is held and lets go of it on return, so the lock is
  // free when the next message is sent.
  const auto loaded = [&] { return (**window_->batch->state->lock()).loaded; };
  sign_in(6);
  (void)send_message(window_->hwnd, kWmActivate, 0, 0);
  ASSERT_TRUE(loaded());
  // User 6 is already in the store, yet the state still shows the signed-out load from before.
  EXPECT_FALSE(loaded()->account) << "a deactivation reads nothing";
  (void)send_message(window_->hwnd, kWmActivate, 1, 0);
  ASSERT_TRUE(loaded());
  // An activation, wparam 1, loads for whoever is signed in at that moment, and the two identities
  // must agree in full.
  EXPECT_EQ(loaded()->account, current_account_identity(*store_));
}

}  // namespace
}  // namespace tavn::testdata
