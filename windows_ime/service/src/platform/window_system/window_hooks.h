// SPDX-License-Identifier: Apache-2.0
#pragma once
// SetWindowsHookExW, CallNextHookEx and UnhookWindowsHookEx. Low-level keyboard and mouse hooks
// run on the thread that installed them, newest first, before any window sees an injected event;
// a non-zero answer eats the event. Thread hooks run on their own thread: WH_GETMESSAGE as
// get_message or peek_message hands out a posted message (which it may change), WH_CALLWNDPROC
// before and WH_CALLWNDPROCRET after a sent message reaches its procedure.
#include <cstdint>
#include <functional>

#include "platform/window_system/message_loop.h"
#include "platform/window_system/window_types.h"

namespace tavn {

enum class HookKind : int {
  GetMessage = 3,       // WH_GETMESSAGE
  CallWndProc = 4,      // WH_CALLWNDPROC
  CallWndProcRet = 12,  // WH_CALLWNDPROCRET
  KeyboardLowLevel = 13,
  MouseLowLevel = 14,
};

struct HookHandle {
  std::uint64_t value = 0;
  friend bool operator==(const HookHandle&, const HookHandle&) = default;
};

// code, wparam, lparam as Win32 gives them: for the low-level hooks wparam is the message and
// lparam points at a KeyboardHookEvent or MouseHookEvent; for WH_GETMESSAGE wparam is PM_REMOVE or
// PM_NOREMOVE and lparam points at the WindowMessage; for the send hooks lparam points at a
// SentMessage or SentMessageResult.
using HookProc = std::function<std::intptr_t(int code, std::uintptr_t wparam, std::intptr_t lparam)>;

inline constexpr int kHcAction = 0;

struct KeyboardHookEvent {  // KBDLLHOOKSTRUCT
  std::uint32_t virtual_key = 0;
  std::uint32_t scan_code = 0;
  std::uint32_t flags = 0;  // LLKHF_UP 0x80 for a release, LLKHF_INJECTED 0x10
  std::uint32_t time = 0;
};

struct MouseHookEvent {  // MSLLHOOKSTRUCT
  WindowPoint point;
  std::uint32_t mouse_data = 0;  // the wheel delta in the high word
  std::uint32_t flags = 0;
  std::uint32_t time = 0;
};

struct SentMessage {  // CWPSTRUCT
  std::intptr_t lparam = 0;
  std::uintptr_t wparam = 0;
  std::uint32_t message = 0;
  WindowHandle window;
};

struct SentMessageResult {  // CWPRETSTRUCT
  std::intptr_t result = 0;
  std::intptr_t lparam = 0;
  std::uintptr_t wparam = 0;
  std::uint32_t message = 0;
  WindowHandle window;
};

// A low-level hook is for the whole desktop; a thread hook for the calling thread. Null for no
// procedure.
HookHandle set_windows_hook(HookKind kind, HookProc procedure);
// Runs the next hook of the chain after this one, or answers 0 at its end.
std::intptr_t call_next_hook(HookHandle hook, int code, std::uintptr_t wparam, std::intptr_t lparam);
bool unhook_windows_hook(HookHandle hook);

}  // namespace tavn
