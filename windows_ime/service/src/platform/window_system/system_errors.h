// SPDX-License-Identifier: Apache-2.0
#pragma once
// GetLastError and SetLastError (one code per thread), HRESULT_FROM_WIN32, and the failures a
// test scripts into the calls that can fail on Windows but never do on this desktop: making a
// window, installing a low-level hook, presenting a layered window, joining a COM apartment,
// creating the accessible-property service, reading the cursor position, asking a monitor
// for its rectangles, joining OLE, registering a drop target and asking whether DWM composes.
#include <cstdint>
#include <string>

namespace tavn {

using HResult = std::int32_t;
inline constexpr HResult kSOk = 0;
inline constexpr HResult kSFalse = 1;
inline constexpr HResult kEFail = static_cast<HResult>(0x80004005U);
inline constexpr HResult kEInvalidArg = static_cast<HResult>(0x80070057U);
inline constexpr HResult kEAccessDenied = static_cast<HResult>(0x80070005U);
inline constexpr HResult kRpcEChangedMode = static_cast<HResult>(0x80010106U);
inline constexpr HResult kClassENotRegistered = static_cast<HResult>(0x80040154U);

inline constexpr std::uint32_t kErrorAccessDenied = 5;
inline constexpr std::uint32_t kErrorInvalidHandle = 6;
inline constexpr std::uint32_t kErrorNotEnoughMemory = 8;
inline constexpr std::uint32_t kErrorInvalidParameter = 87;
inline constexpr std::uint32_t kErrorModNotFound = 126;
inline constexpr std::uint32_t kErrorProcNotFound = 127;
inline constexpr std::uint32_t kErrorCannotFindWndClass = 1407;
inline constexpr std::uint32_t kErrorInvalidWindowHandle = 1400;
inline constexpr std::uint32_t kErrorHookNeedsHmod = 1428;
inline constexpr std::uint32_t kErrorClipboardNotOpen = 1418;

std::uint32_t get_last_error();
void set_last_error(std::uint32_t code);

// 0 stays 0; a code is 0x8007xxxx; an HRESULT already is one.
HResult hresult_from_win32(std::uint32_t code);

// The system's message for an HRESULT, as FormatMessage gives it, with the code after it:
// "Unspecified error (0x80004005)"; "Unknown error (0x...)" for a code the system has no text for.
std::string hresult_message(HResult code);

enum class FailingCall : std::uint8_t {
  CreateWindow,         // create_window_ex: none, the code as the last error
  KeyboardHook,         // set_windows_hook of a low-level keyboard hook: null, the last error
  MouseHook,            // the same for a low-level mouse hook
  UpdateLayeredWindow,  // update_layered_window: false, the last error, nothing presented
  ScreenDc,             // screen_dc: none
  CoInitialize,         // co_initialize_apartment: the code as its HRESULT
  AccPropServices,      // create_acc_prop_services: the code as its HRESULT
  CursorPos,            // get_cursor_pos: none, the code as the last error
  MonitorInfo,          // monitor_info: none (GetMonitorInfoW answering FALSE)
  CompatibleDc,         // create_compatible_dc: none
  DibSection,           // create_dib_section: none
  BitBlt,               // bit_blt: false, nothing copied
  CreateFont,           // create_font: the null handle
  DiBits,               // get_di_bits: 0, nothing copied
  OleInitialize,        // ole_initialize: the code as its HRESULT, nothing counted
  RegisterDragDrop,     // register_drag_drop: the code as its HRESULT, nothing registered
  DwmComposition,       // dwm_is_composition_enabled: the code as its HRESULT
  GetMessage,           // get_message_result: -1, the code as the last error, nothing taken (the
                        // last kind: system_errors.cpp counts them)
};

// The next `times` calls of that kind (from any thread) fail with the code.
void script_call_failure(FailingCall call, std::uint32_t code, int times = 1);
void clear_scripted_failures();

}  // namespace tavn
