// SPDX-License-Identifier: Apache-2.0
#pragma once
// The values of the desktop's window system that callers pass and read: rectangles and points in
// screen pixels, and the message, style and flag numbers, which keep the values Win32 gives them
// so that code above reads as it would there.
#include <cstdint>

namespace tavn {

struct WindowPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
  friend bool operator==(const WindowPoint&, const WindowPoint&) = default;
};

struct WindowRect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
  std::int32_t width() const { return right - left; }
  std::int32_t height() const { return bottom - top; }
  bool contains(WindowPoint p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  friend bool operator==(const WindowRect&, const WindowRect&) = default;
};

// Messages.
inline constexpr std::uint32_t kWmCreate = 0x0001;
inline constexpr std::uint32_t kWmDestroy = 0x0002;
inline constexpr std::uint32_t kWmMove = 0x0003;
inline constexpr std::uint32_t kWmSize = 0x0005;
inline constexpr std::uint32_t kWmActivate = 0x0006;
inline constexpr std::uint32_t kWmSetFocus = 0x0007;
inline constexpr std::uint32_t kWmKillFocus = 0x0008;
inline constexpr std::uint32_t kWmEnable = 0x000A;
inline constexpr std::uint32_t kWmSetText = 0x000C;
inline constexpr std::uint32_t kWmSetIcon = 0x0080;
inline constexpr std::uint32_t kWmGetText = 0x000D;
inline constexpr std::uint32_t kWmGetTextLength = 0x000E;
inline constexpr std::uint32_t kWmPaint = 0x000F;
inline constexpr std::uint32_t kWmClose = 0x0010;
inline constexpr std::uint32_t kWmQuit = 0x0012;
inline constexpr std::uint32_t kWmEraseBkgnd = 0x0014;
inline constexpr std::uint32_t kWmShowWindow = 0x0018;
inline constexpr std::uint32_t kWmWinIniChange = 0x001A;
inline constexpr std::uint32_t kWmActivateApp = 0x001C;
inline constexpr std::uint32_t kWmCancelMode = 0x001F;
inline constexpr std::uint32_t kWmSetCursor = 0x0020;
inline constexpr std::uint32_t kWmMouseActivate = 0x0021;
inline constexpr std::uint32_t kWmGetMinMaxInfo = 0x0024;
inline constexpr std::uint32_t kWmDrawItem = 0x002B;
inline constexpr std::uint32_t kWmSetFont = 0x0030;
inline constexpr std::uint32_t kWmGetFont = 0x0031;
inline constexpr std::uint32_t kWmWindowPosChanging = 0x0046;
inline constexpr std::uint32_t kWmWindowPosChanged = 0x0047;
inline constexpr std::uint32_t kWmCopyData = 0x004A;
inline constexpr std::uint32_t kWmNotify = 0x004E;
inline constexpr std::uint32_t kWmGetObject = 0x003D;
inline constexpr std::uint32_t kWmNcCreate = 0x0081;
inline constexpr std::uint32_t kWmNcDestroy = 0x0082;
inline constexpr std::uint32_t kWmNcHitTest = 0x0084;
inline constexpr std::uint32_t kWmNcCalcSize = 0x0083;
inline constexpr std::uint32_t kWmNcActivate = 0x0086;
inline constexpr std::uint32_t kWmNcMouseMove = 0x00A0;
inline constexpr std::uint32_t kWmNcLButtonDown = 0x00A1;
inline constexpr std::uint32_t kWmNcLButtonUp = 0x00A2;
inline constexpr std::uint32_t kWmNcLButtonDblClk = 0x00A3;
inline constexpr std::uint32_t kWmImeStartComposition = 0x010D;
inline constexpr std::uint32_t kWmImeEndComposition = 0x010E;
inline constexpr std::uint32_t kWmImeComposition = 0x010F;
inline constexpr std::uint32_t kWmNcMouseLeave = 0x02A2;
inline constexpr std::uint32_t kWmKeyDown = 0x0100;
inline constexpr std::uint32_t kWmKeyUp = 0x0101;
inline constexpr std::uint32_t kWmChar = 0x0102;
inline constexpr std::uint32_t kWmSysKeyDown = 0x0104;
inline constexpr std::uint32_t kWmSysKeyUp = 0x0105;
inline constexpr std::uint32_t kWmSysChar = 0x0106;
inline constexpr std::uint32_t kWmSysCommand = 0x0112;
inline constexpr std::uint32_t kWmCommand = 0x0111;
inline constexpr std::uint32_t kWmTimer = 0x0113;
inline constexpr std::uint32_t kWmHScroll = 0x0114;
inline constexpr std::uint32_t kWmVScroll = 0x0115;
inline constexpr std::uint32_t kWmGetDlgCode = 0x0087;
inline constexpr std::uint32_t kWmCtlColorEdit = 0x0133;
inline constexpr std::uint32_t kWmCtlColorStatic = 0x0138;
inline constexpr std::uint32_t kWmMouseMove = 0x0200;
inline constexpr std::uint32_t kWmLButtonDown = 0x0201;
inline constexpr std::uint32_t kWmLButtonUp = 0x0202;
inline constexpr std::uint32_t kWmLButtonDblClk = 0x0203;
inline constexpr std::uint32_t kWmRButtonDown = 0x0204;
inline constexpr std::uint32_t kWmRButtonUp = 0x0205;
inline constexpr std::uint32_t kWmMButtonDown = 0x0207;
inline constexpr std::uint32_t kWmXButtonDown = 0x020B;
inline constexpr std::uint32_t kWmMouseWheel = 0x020A;
inline constexpr std::uint32_t kWmMouseHWheel = 0x020E;
inline constexpr std::uint32_t kWmSizing = 0x0214;
inline constexpr std::uint32_t kWmMoving = 0x0216;
inline constexpr std::uint32_t kWmCaptureChanged = 0x0215;
inline constexpr std::uint32_t kWmEnterSizeMove = 0x0231;
inline constexpr std::uint32_t kWmExitSizeMove = 0x0232;
inline constexpr std::uint32_t kWmMouseLeave = 0x02A3;
inline constexpr std::uint32_t kWmDpiChanged = 0x02E0;
inline constexpr std::uint32_t kWmDisplayChange = 0x007E;
inline constexpr std::uint32_t kWmPrintClient = 0x0318;
inline constexpr std::uint32_t kWmThemeChanged = 0x031A;
inline constexpr std::uint32_t kWmClipboardUpdate = 0x031D;
inline constexpr std::uint32_t kWmDwmCompositionChanged = 0x031E;
inline constexpr std::uint32_t kWmCut = 0x0300;
inline constexpr std::uint32_t kWmCopy = 0x0301;
inline constexpr std::uint32_t kWmPaste = 0x0302;
inline constexpr std::uint32_t kWmClear = 0x0303;
inline constexpr std::uint32_t kWmUndo = 0x0304;
inline constexpr std::uint32_t kWmUser = 0x0400;
inline constexpr std::uint32_t kWmApp = 0x8000;

// Window styles and extended styles.
// Class styles (CS_VREDRAW, CS_HREDRAW).
inline constexpr std::uint32_t kCsVRedraw = 0x0001U;
inline constexpr std::uint32_t kCsHRedraw = 0x0002U;
inline constexpr std::uint32_t kWsPopup = 0x80000000U;
inline constexpr std::uint32_t kWsChild = 0x40000000U;
inline constexpr std::uint32_t kWsVisible = 0x10000000U;
inline constexpr std::uint32_t kWsDisabled = 0x08000000U;
inline constexpr std::uint32_t kWsClipChildren = 0x02000000U;
inline constexpr std::uint32_t kWsCaption = 0x00C00000U;
inline constexpr std::uint32_t kWsBorder = 0x00800000U;
inline constexpr std::uint32_t kWsVscroll = 0x00200000U;
inline constexpr std::uint32_t kWsHscroll = 0x00100000U;
inline constexpr std::uint32_t kWsThickFrame = 0x00040000U;
inline constexpr std::uint32_t kWsTabStop = 0x00010000U;
inline constexpr std::uint32_t kWsOverlappedWindow = 0x00CF0000U;
inline constexpr std::uint32_t kWsExTopmost = 0x00000008U;
inline constexpr std::uint32_t kWsExAcceptFiles = 0x00000010U;  // set by DragAcceptFiles
inline constexpr std::uint32_t kWsExTransparent = 0x00000020U;
inline constexpr std::uint32_t kWsExRight = 0x00001000U;       // right-aligned text
inline constexpr std::uint32_t kWsExRtlReading = 0x00002000U;  // right-to-left reading order
inline constexpr std::uint32_t kWsExToolWindow = 0x00000080U;
inline constexpr std::uint32_t kWsExControlParent = 0x00010000U;
inline constexpr std::uint32_t kWsExAppWindow = 0x00040000U;  // on the taskbar though owned
inline constexpr std::uint32_t kWsExLayered = 0x00080000U;
inline constexpr std::uint32_t kWsExNoActivate = 0x08000000U;

// SetWindowPos.
inline constexpr std::uint32_t kSwpNoSize = 0x0001;
inline constexpr std::uint32_t kSwpNoMove = 0x0002;
inline constexpr std::uint32_t kSwpNoZOrder = 0x0004;
inline constexpr std::uint32_t kSwpNoRedraw = 0x0008;
inline constexpr std::uint32_t kSwpNoActivate = 0x0010;
inline constexpr std::uint32_t kSwpFrameChanged = 0x0020;
inline constexpr std::uint32_t kSwpShowWindow = 0x0040;
inline constexpr std::uint32_t kSwpHideWindow = 0x0080;
inline constexpr std::uint32_t kSwpNoOwnerZOrder = 0x0200;

// ShowWindow.
inline constexpr int kSwHide = 0;
inline constexpr int kSwShowNormal = 1;
inline constexpr int kSwMaximize = 3;  // SW_SHOWMAXIMIZED
inline constexpr int kSwShowNoActivate = 4;
inline constexpr int kSwShow = 5;
inline constexpr int kSwMinimize = 6;
inline constexpr int kSwShowNa = 8;
inline constexpr int kSwRestore = 9;

// Hit-test answers.
inline constexpr std::intptr_t kHtTransparent = -1;
inline constexpr std::intptr_t kHtNowhere = 0;
inline constexpr std::intptr_t kHtClient = 1;
inline constexpr std::intptr_t kHtCaption = 2;
inline constexpr std::intptr_t kHtMinButton = 8;
inline constexpr std::intptr_t kHtMaxButton = 9;
inline constexpr std::intptr_t kHtLeft = 10;
inline constexpr std::intptr_t kHtRight = 11;
inline constexpr std::intptr_t kHtTop = 12;
inline constexpr std::intptr_t kHtTopLeft = 13;
inline constexpr std::intptr_t kHtTopRight = 14;
inline constexpr std::intptr_t kHtBottom = 15;
inline constexpr std::intptr_t kHtBottomLeft = 16;
inline constexpr std::intptr_t kHtBottomRight = 17;
inline constexpr std::intptr_t kHtBorder = 18;  // a frame that does not size the window
inline constexpr std::intptr_t kHtClose = 20;

// WM_SYSCOMMAND commands, in wparam & 0xFFF0.
inline constexpr std::uintptr_t kScMinimize = 0xF020;
inline constexpr std::uintptr_t kScMaximize = 0xF030;
inline constexpr std::uintptr_t kScClose = 0xF060;
inline constexpr std::uintptr_t kScKeyMenu = 0xF100;
inline constexpr std::uintptr_t kScRestore = 0xF120;

// What WM_NCCALCSIZE's lparam points at when its wparam is TRUE, as NCCALCSIZE_PARAMS: rects[0]
// is the proposed window rectangle, which the procedure turns into the client rectangle, both in
// the parent's client coordinates (the screen's for a top-level window); rects[1] and rects[2]
// are the window and client rectangles before. With wparam FALSE lparam points at one rectangle,
// the same first member.
struct WindowPos;
struct NcCalcSizeParams {
  WindowRect rects[3];
  const WindowPos* pos = nullptr;  // none here: nothing reads the move it belongs to
};

// CreateWindowExW's "let the system choose" for a position or size.
inline constexpr std::int32_t kCwUseDefault = static_cast<std::int32_t>(0x80000000U);

// What WM_GETMINMAXINFO's lparam points at, as MINMAXINFO.
struct MinMaxInfo {
  WindowPoint reserved;
  WindowPoint max_size;
  WindowPoint max_position;
  WindowPoint min_track_size;
  WindowPoint max_track_size;
};

// What WM_COPYDATA's lparam points at, as COPYDATASTRUCT: the bytes stay the sender's and are
// valid only while the message runs.
struct CopyDataStruct {
  std::uintptr_t dw_data = 0;
  std::uint32_t cb_data = 0;
  const void* lp_data = nullptr;
};

// WM_MOUSEACTIVATE answers.
inline constexpr std::intptr_t kMaActivate = 1;
inline constexpr std::intptr_t kMaNoActivate = 3;

// WM_SIZE kinds.
inline constexpr std::uintptr_t kSizeRestored = 0;
inline constexpr std::uintptr_t kSizeMaximized = 2;

// Mouse-key state in the wparam of mouse messages.
inline constexpr std::uintptr_t kMkLButton = 0x0001;
inline constexpr std::uintptr_t kMkRButton = 0x0002;

// Virtual keys the layer itself reads.
inline constexpr std::uint32_t kVkBack = 0x08;
inline constexpr std::uint32_t kVkTab = 0x09;
inline constexpr std::uint32_t kVkReturn = 0x0D;
inline constexpr std::uint32_t kVkShift = 0x10;
inline constexpr std::uint32_t kVkControl = 0x11;
inline constexpr std::uint32_t kVkMenu = 0x12;
inline constexpr std::uint32_t kVkCapital = 0x14;
inline constexpr std::uint32_t kVkEscape = 0x1B;
inline constexpr std::uint32_t kVkSpace = 0x20;
inline constexpr std::uint32_t kVkPageUp = 0x21;
inline constexpr std::uint32_t kVkPageDown = 0x22;
inline constexpr std::uint32_t kVkEnd = 0x23;
inline constexpr std::uint32_t kVkHome = 0x24;
inline constexpr std::uint32_t kVkLeft = 0x25;
inline constexpr std::uint32_t kVkUp = 0x26;
inline constexpr std::uint32_t kVkRight = 0x27;
inline constexpr std::uint32_t kVkDown = 0x28;
inline constexpr std::uint32_t kVkInsert = 0x2D;
inline constexpr std::uint32_t kVkDelete = 0x2E;
inline constexpr std::uint32_t kVkLWin = 0x5B;
inline constexpr std::uint32_t kVkRWin = 0x5C;
inline constexpr std::uint32_t kVkNumLock = 0x90;
inline constexpr std::uint32_t kVkLButton = 0x01;
inline constexpr std::uint32_t kVkRButton = 0x02;

// The packing of two 16-bit coordinates into an lparam, signed as GET_X_LPARAM reads them.
inline std::intptr_t make_point_lparam(std::int32_t x, std::int32_t y) {
  return static_cast<std::intptr_t>((static_cast<std::uint32_t>(static_cast<std::uint16_t>(x))) |
                                    (static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16));
}
inline std::int32_t lparam_x(std::intptr_t lparam) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uintptr_t>(lparam) & 0xFFFFU));
}
inline std::int32_t lparam_y(std::intptr_t lparam) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>((static_cast<std::uintptr_t>(lparam) >> 16) & 0xFFFFU));
}

}  // namespace tavn
