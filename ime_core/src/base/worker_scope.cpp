#include "ime_core/base/worker_scope.h"

#include <pthread.h>

#include <fmt/format.h>

namespace tavn {

void set_current_thread_name(std::string_view name) {
  constexpr std::size_t kMaxBytes = 15;
  std::size_t length = name.size();
  if (length > kMaxBytes) {
    length = kMaxBytes;
    // Step back over continuation bytes so the cut does not split a character.
    while (length > 0 && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80) --length;
  }
  char buffer[kMaxBytes + 1];
  name.copy(buffer, length);
  buffer[length] = '\0';
  // A name is a debugging aid only; failing to set it does not fail the worker.
  (void)::pthread_setname_np(::pthread_self(), buffer);
}

std::string DefaultWorkerCrashText::operator()(std::string_view name, std::string_view what) const {
  return fmt::format("worker {} failed: {}", name, what);
}

}  // namespace tavn
