#include "platform/window_system/monitors.h"

#include <atomic>

namespace tavn {
namespace {

// 0 while unset; else the context's value.
std::atomic<std::int32_t> awareness{0};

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

}  // namespace tavn
