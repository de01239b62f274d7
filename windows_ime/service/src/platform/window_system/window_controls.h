// SPDX-License-Identifier: Apache-2.0
#pragma once
// The system control classes "EDIT", "BUTTON" and "STATIC", headless: their procedures keep what
// Win32's keep (an edit's text, selection, limit and lines; a button's pressed and focus state) and
// talk to their parent as Win32's do (WM_COMMAND notifications, WM_CTLCOLOREDIT, WM_DRAWITEM).
// An owner-drawn control's picture is what its parent draws. An edit paints itself: the background
// in the brush its parent answers WM_CTLCOLOREDIT with (the DC brush or a solid brush in its
// colour, anything else white), each shown line through the program's text painter
// (text_drawing.h) in the context's text colour, right-aligned under WS_EX_RIGHT or WS_EX_RTLREADING, the selection inverted while
// it has the focus. Characters are placed at the font's average width, lines at its height plus
// its external leading.
//
// A program calls register_system_controls() once at start, before it creates a control.
//
// Window text is UTF-8 as everywhere in this layer (WM_SETTEXT takes a const char*, WM_GETTEXT
// fills a char buffer, WM_GETTEXTLENGTH counts its bytes). An edit keeps its text in UTF-16,
// because the positions of its selection messages count UTF-16 units as Win32's do, and keeps the
// window's UTF-8 text in step with it.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/window_system/message_loop.h"
#include "platform/window_system/window_painting.h"
#include "platform/window_system/window_types.h"

namespace tavn {

inline constexpr std::string_view kEditClass = "EDIT";
inline constexpr std::string_view kButtonClass = "BUTTON";
inline constexpr std::string_view kStaticClass = "STATIC";

// Registers the three classes; safe to call again and from any thread (a class that is registered
// already stays as it is).
void register_system_controls();

// Edit styles.
inline constexpr std::uint32_t kEsRight = 0x0002;  // kept in the style; the text aligns by the extended styles
inline constexpr std::uint32_t kEsMultiline = 0x0004;
inline constexpr std::uint32_t kEsAutoVscroll = 0x0040;
inline constexpr std::uint32_t kEsAutoHscroll = 0x0080;  // a multi-line edit with it does not wrap
inline constexpr std::uint32_t kEsNoHideSel = 0x0100;  // the selection shows without the focus too
inline constexpr std::uint32_t kEsReadOnly = 0x0800;
inline constexpr std::uint32_t kEsWantReturn = 0x1000;

// Edit messages.
inline constexpr std::uint32_t kEmGetSel = 0x00B0;    // wparam, lparam: std::uint32_t* or 0
inline constexpr std::uint32_t kEmSetSel = 0x00B1;    // wparam start, lparam end (signed)
inline constexpr std::uint32_t kEmGetRect = 0x00B2;   // lparam: WindowRect*
inline constexpr std::uint32_t kEmSetRect = 0x00B3;   // lparam: const WindowRect*, null restores
// wparam one of the kSb* commands; answers TRUE in the high word and the lines asked for (signed)
// in the low word, FALSE for another command or a single-line edit.
inline constexpr std::uint32_t kEmScroll = 0x00B5;
// wparam columns (a wrapping edit has none to scroll), lparam lines (signed); the first line shown
// stays within the text, the last line at most at the top. FALSE from a single-line edit.
inline constexpr std::uint32_t kEmLineScroll = 0x00B6;
inline constexpr std::uint32_t kEmScrollCaret = 0x00B7;
inline constexpr std::uint32_t kEmGetLineCount = 0x00BA;
// lparam: const char16_t*, NUL-terminated; wparam: whether the replacement can be undone.
inline constexpr std::uint32_t kEmReplaceSel = 0x00C2;
inline constexpr std::uint32_t kEmCanUndo = 0x00C6;
// As WM_UNDO: the text and selection before the last change come back (typed characters in a
// row count as one change); undoing again redoes. FALSE from a multi-line edit with nothing to
// undo. WM_SETTEXT and EM_REPLACESEL with wparam FALSE forget what could be undone.
inline constexpr std::uint32_t kEmUndo = 0x00C7;
inline constexpr std::uint32_t kEmSetLimitText = 0x00C5;  // also EM_LIMITTEXT; 0: the most there is
inline constexpr std::uint32_t kEmGetFirstVisibleLine = 0x00CE;
inline constexpr std::uint32_t kEmGetLimitText = 0x00D5;

// The commands of EM_SCROLL.
inline constexpr std::uintptr_t kSbLineUp = 0;
inline constexpr std::uintptr_t kSbLineDown = 1;
inline constexpr std::uintptr_t kSbPageUp = 2;
inline constexpr std::uintptr_t kSbPageDown = 3;
inline constexpr std::uintptr_t kSbThumbPosition = 4;
inline constexpr std::uintptr_t kSbThumbTrack = 5;
inline constexpr std::uintptr_t kSbTop = 6;
inline constexpr std::uintptr_t kSbBottom = 7;

// WM_GETDLGCODE answers: the keys a control keeps from the dialog's navigation.
inline constexpr std::intptr_t kDlgcWantArrows = 0x0001;
inline constexpr std::intptr_t kDlgcWantTab = 0x0002;
inline constexpr std::intptr_t kDlgcWantAllKeys = 0x0004;
inline constexpr std::intptr_t kDlgcWantMessage = 0x0004;  // the same bit as Win32 gives it
inline constexpr std::intptr_t kDlgcWantChars = 0x0080;
inline constexpr std::intptr_t kDlgcButton = 0x2000;

// WM_CUT, WM_COPY, WM_PASTE and WM_CLEAR go through the layer's clipboard as text; a read-only
// edit only copies, and a single-line edit pastes up to the first line break.

// Edit limits: the default, and what EM_SETLIMITTEXT 0 gives a single-line and a multi-line edit.
inline constexpr std::size_t kEditDefaultLimit = 30000;
inline constexpr std::size_t kEditMostSingleLine = 0x7FFFFFFE;
inline constexpr std::size_t kEditMostMultiLine = 0xFFFFFFFF;

// Notifications in the high word of a WM_COMMAND's wparam (the control's id in the low word, its
// handle in lparam).
inline constexpr std::uint32_t kEnSetFocus = 0x0100;
inline constexpr std::uint32_t kEnKillFocus = 0x0200;
inline constexpr std::uint32_t kEnChange = 0x0300;
inline constexpr std::uint32_t kEnMaxText = 0x0501;
inline constexpr std::uint32_t kBnClicked = 0;
inline constexpr std::uint32_t kStnClicked = 0;

// Button styles (the low four bits name the kind); other kinds act as push buttons.
inline constexpr std::uint32_t kBsPushButton = 0x0000;
inline constexpr std::uint32_t kBsOwnerDraw = 0x000B;
inline constexpr std::uint32_t kBsTypeMask = 0x000F;

// Button messages and the bits BM_GETSTATE answers.
inline constexpr std::uint32_t kBmGetState = 0x00F2;
inline constexpr std::uint32_t kBmSetState = 0x00F3;  // wparam: pressed (non-zero) or not
inline constexpr std::uint32_t kBmClick = 0x00F5;
inline constexpr std::uint32_t kBstPushed = 0x0004;
inline constexpr std::uint32_t kBstFocus = 0x0008;

// Static styles (the low five bits name the kind).
inline constexpr std::uint32_t kSsOwnerDraw = 0x000D;
inline constexpr std::uint32_t kSsTypeMask = 0x001F;
inline constexpr std::uint32_t kSsNotify = 0x0100;  // without it a static lets the mouse through

// What WM_DRAWITEM carries in its lparam (a pointer to it), as DRAWITEMSTRUCT; its wparam is the
// control's id. The context is over the control's client picture while the message runs: what the
// parent draws there is what the control shows (window_frame).
inline constexpr std::uint32_t kOdtButton = 4;
inline constexpr std::uint32_t kOdtStatic = 5;
inline constexpr std::uint32_t kOdaDrawEntire = 0x0001;  // a paint, or a change of the enabled state
inline constexpr std::uint32_t kOdaSelect = 0x0002;      // pressed or released
inline constexpr std::uint32_t kOdaFocus = 0x0004;       // the focus came or went
inline constexpr std::uint32_t kOdsSelected = 0x0001;
inline constexpr std::uint32_t kOdsDisabled = 0x0004;
inline constexpr std::uint32_t kOdsFocus = 0x0010;
inline constexpr std::uint32_t kOdsNoFocusRect = 0x0200;  // the focus is shown without its cue

struct DrawItem {
  std::uint32_t control_type = 0;
  std::uint32_t control_id = 0;
  std::uint32_t action = 0;
  std::uint32_t state = 0;
  WindowHandle item;
  DeviceContext dc;
  WindowRect rect;  // the control's client rectangle
};

// The edit's text as its selection counts it; empty for a window that is no edit.
std::u16string edit_text(WindowHandle edit);
// As WM_SETTEXT with UTF-16 text (no limit applies, the selection goes to the start, EN_CHANGE
// when the text changed); from any thread, running on the edit's own. False for no edit.
bool set_edit_text(WindowHandle edit, std::u16string_view text);
// The brush the parent answered the edit's last WM_CTLCOLOREDIT (WM_CTLCOLORSTATIC for a
// read-only or disabled edit) with; none before its first paint or for no edit.
std::optional<std::intptr_t> edit_background_brush(WindowHandle edit);
// Whether the edit holds the keyboard focus, as its WM_SETFOCUS and WM_KILLFOCUS told it.
bool edit_has_focus(WindowHandle edit);

}  // namespace tavn
