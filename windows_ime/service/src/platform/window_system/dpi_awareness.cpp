// SPDX-License-Identifier: Apache-2.0
#include "platform/window_system/dpi_awareness.h"

#include <atomic>

namespace tavn {
namespace {

// 0 while unset; else the context's value.
std::atomic<std::int32_t> awareness{0};
thread_local std::optional<DpiAwarenessContext> thread_awareness;

bool names_a_context(DpiAwarenessContext context) {
  const auto value = static_cast<std::int32_t>(context);
  return value <= static_cast<std::int32_t>(DpiAwarenessContext::Unaware) &&
         value >= static_cast<std::int32_t>(DpiAwarenessContext::UnawareGdiScaled);
}

}  // namespace

bool set_process_dpi_awareness_context(DpiAwarenessContext context) {
  std::int32_t unset = 0;
  return awareness.compare_exchange_strong(unset, static_cast<std::int32_t>(context));
}

std::optional<DpiAwarenessContext> process_dpi_awareness_context() {
  const std::int32_t value = awareness.load();
  if (value == 0) return std::nullopt;
  return static_cast<DpiAwarenessContext>(value);
}

void reset_process_dpi_awareness() { awareness.store(0); }

std::expected<std::optional<DpiAwarenessContext>, std::uint32_t> set_thread_dpi_awareness_context(
    DpiAwarenessContext context) {
  if (!names_a_context(context)) return std::unexpected(kErrorInvalidParameter);
  const auto previous = thread_dpi_awareness_context();
  thread_awareness = context;
  return previous;
}

std::optional<DpiAwarenessContext> thread_dpi_awareness_context() {
  return thread_awareness ? thread_awareness : process_dpi_awareness_context();
}

void reset_thread_dpi_awareness() { thread_awareness.reset(); }

bool is_dpi_unaware(std::optional<DpiAwarenessContext> context) {
  return context == DpiAwarenessContext::Unaware || context == DpiAwarenessContext::UnawareGdiScaled;
}

}  // namespace tavn
