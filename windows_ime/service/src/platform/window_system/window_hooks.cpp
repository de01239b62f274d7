// SPDX-License-Identifier: Apache-2.0
#include "platform/window_system/window_hooks.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/window_system/call_journal.h"
#include "platform/window_system/desktop_state.h"
#include "platform/window_system/scripted_failures.h"
#include "platform/window_system/low_level_hooks.h"

namespace tavn {
namespace window_system {
namespace {

struct Hook {
  HookHandle handle;
  HookKind kind = HookKind::GetMessage;
  std::shared_ptr<const HookProc> procedure;
  std::shared_ptr<ThreadQueue> queue;  // the installing thread's
};

struct LowLevelChains {
  std::mutex mutex;
  std::vector<Hook> hooks;  // both kinds, newest first
};

LowLevelChains& low_level() {
  static auto* const chains = new LowLevelChains;
  return *chains;
}
std::atomic<std::size_t> low_level_count{0};
std::atomic<std::uint64_t> last_hook{0};

thread_local std::vector<Hook> thread_hooks;  // newest first

bool is_low_level(HookKind kind) { return kind == HookKind::KeyboardLowLevel || kind == HookKind::MouseLowLevel; }

const char* low_level_name(HookKind kind) { return kind == HookKind::KeyboardLowLevel ? "WH_KEYBOARD_LL" : "WH_MOUSE_LL"; }

// How long a low-level hook's thread may take before the event goes on without it.
constexpr std::chrono::milliseconds kLowLevelHookTimeout{1000};

std::intptr_t run_low_level(const Hook& hook, int code, std::uintptr_t wparam, std::intptr_t lparam) {
  const auto procedure = hook.procedure;
  return run_on_thread(hook.queue, [=] { return (*procedure)(code, wparam, lparam); }, kLowLevelHookTimeout)
      .value_or(0);
}

// The first low-level hook of kind after the one given (from the newest when none is).
std::optional<Hook> next_low_level(HookKind kind, std::optional<HookHandle> after) {
  LowLevelChains& chains = low_level();
  std::lock_guard lock(chains.mutex);
  bool passed = !after;
  for (const Hook& hook : chains.hooks) {
    if (!passed) {
      passed = hook.handle == *after;
      continue;
    }
    if (hook.kind == kind) return hook;
  }
  return std::nullopt;
}

std::optional<Hook> next_thread_hook(HookKind kind, std::optional<HookHandle> after) {
  bool passed = !after;
  for (const Hook& hook : thread_hooks) {
    if (!passed) {
      passed = hook.handle == *after;
      continue;
    }
    if (hook.kind == kind) return hook;
  }
  return std::nullopt;
}

std::intptr_t run_thread_chain(HookKind kind, std::uintptr_t wparam, std::intptr_t lparam) {
  const auto first = next_thread_hook(kind, std::nullopt);
  if (!first) return 0;
  const auto procedure = first->procedure;
  return (*procedure)(kHcAction, wparam, lparam);
}

}  // namespace

bool run_low_level_hooks(HookKind kind, std::uintptr_t message, std::intptr_t event) {
  if (low_level_count.load(std::memory_order_acquire) == 0) return false;
  const auto first = next_low_level(kind, std::nullopt);
  if (!first) return false;
  return run_low_level(*first, kHcAction, message, event) != 0;
}

void run_get_message_hooks(WindowMessage& message, bool removed) {
  if (thread_hooks.empty()) return;
  (void)run_thread_chain(HookKind::GetMessage, removed ? 1 : 0, reinterpret_cast<std::intptr_t>(&message));
}

std::intptr_t deliver_sent(const std::shared_ptr<WindowRecord>& record, std::uint32_t message,
                           std::uintptr_t wparam, std::intptr_t lparam) {
  if (thread_hooks.empty()) return call_window_chain(record, message, wparam, lparam);
  SentMessage sent{lparam, wparam, message, record->handle};
  (void)run_thread_chain(HookKind::CallWndProc, 0, reinterpret_cast<std::intptr_t>(&sent));
  const std::intptr_t result = call_window_chain(record, message, wparam, lparam);
  SentMessageResult answered{result, lparam, wparam, message, record->handle};
  (void)run_thread_chain(HookKind::CallWndProcRet, 0, reinterpret_cast<std::intptr_t>(&answered));
  return result;
}

}  // namespace window_system

using namespace window_system;

HookHandle set_windows_hook(HookKind kind, HookProc procedure) {
  if (!procedure) {
    set_last_error(kErrorInvalidParameter);
    return {};
  }
  if (kind == HookKind::KeyboardLowLevel || kind == HookKind::MouseLowLevel) {
    const auto call = kind == HookKind::KeyboardLowLevel ? FailingCall::KeyboardHook : FailingCall::MouseHook;
    if (const auto failure = window_system::take_scripted_failure(call)) {
      set_last_error(*failure);
      return {};
    }
  }
  Hook hook{HookHandle{last_hook.fetch_add(1, std::memory_order_relaxed) + 1}, kind,
            std::make_shared<const HookProc>(std::move(procedure)), this_thread_queue_shared()};
  if (is_low_level(kind)) {
    LowLevelChains& chains = low_level();
    std::lock_guard lock(chains.mutex);
    chains.hooks.insert(chains.hooks.begin(), hook);
    low_level_count.fetch_add(1, std::memory_order_release);
    journal_call(std::string("SetWindowsHookEx ") + low_level_name(kind));
  } else {
    thread_hooks.insert(thread_hooks.begin(), hook);
  }
  return hook.handle;
}

std::intptr_t call_next_hook(HookHandle hook, int code, std::uintptr_t wparam, std::intptr_t lparam) {
  std::optional<HookKind> low_level_kind;
  {
    LowLevelChains& chains = low_level();
    std::lock_guard lock(chains.mutex);
    const auto found = std::find_if(chains.hooks.begin(), chains.hooks.end(),
                                    [&](const Hook& h) { return h.handle == hook; });
    if (found != chains.hooks.end()) low_level_kind = found->kind;
  }
  if (low_level_kind) {
    const auto next = next_low_level(*low_level_kind, hook);
    return next ? run_low_level(*next, code, wparam, lparam) : 0;
  }
  const auto self = std::find_if(thread_hooks.begin(), thread_hooks.end(), [&](const Hook& h) { return h.handle == hook; });
  if (self == thread_hooks.end()) return 0;
  const auto next = next_thread_hook(self->kind, hook);
  if (!next) return 0;
  const auto procedure = next->procedure;
  return (*procedure)(code, wparam, lparam);
}

bool unhook_windows_hook(HookHandle hook) {
  {
    LowLevelChains& chains = low_level();
    std::lock_guard lock(chains.mutex);
    const auto found = std::find_if(chains.hooks.begin(), chains.hooks.end(), [&](const Hook& h) { return h.handle == hook; });
    if (found != chains.hooks.end()) {
      const HookKind kind = found->kind;
      chains.hooks.erase(found);
      low_level_count.fetch_sub(1, std::memory_order_release);
      journal_call(std::string("UnhookWindowsHookEx ") + low_level_name(kind));
      return true;
    }
  }
  return std::erase_if(thread_hooks, [&](const Hook& h) { return h.handle == hook; }) > 0;
}

}  // namespace tavn
