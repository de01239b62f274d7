// SPDX-License-Identifier: Apache-2.0
#include "platform/sized_thread.h"

#include <pthread.h>

#include <memory>

namespace tavn {
namespace {

// Starts a function on a detached pthread with a chosen stack size. The function travels through
// pthread's void* argument as a heap object: the starter owns it until pthread_create succeeds,
// then the new thread takes it back into a unique_ptr here, so it is freed exactly once.
void* run_body(void* argument) {
  std::unique_ptr<std::function<void()>> body(static_cast<std::function<void()>*>(argument));
  (*body)();
  return nullptr;
}

}  // namespace

std::expected<void, int> start_detached_thread(std::size_t stack_bytes, std::function<void()> body) {
  pthread_attr_t attributes;
  if (int error = ::pthread_attr_init(&attributes); error != 0) return std::unexpected(error);
  // A size pthread refuses, such as one below PTHREAD_STACK_MIN, becomes the returned error and no
  // thread starts.
  int error = ::pthread_attr_setstacksize(&attributes, stack_bytes);
  if (error == 0) error = ::pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
  if (error == 0) {
    auto owned = std::make_unique<std::function<void()>>(std::move(body));
    pthread_t thread;
    error = ::pthread_create(&thread, &attributes, run_body, owned.get());
    if (error == 0) (void)owned.release();  // the thread owns it now
  }
  ::pthread_attr_destroy(&attributes);
  if (error != 0) return std::unexpected(error);
  return {};
}

}  // namespace tavn
