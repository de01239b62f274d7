// SPDX-License-Identifier: Apache-2.0
#include "platform/termination_signals.h"

#include <pthread.h>
#include <signal.h>

namespace tavn {
namespace {

// Blocks the termination signals and later takes them with sigwait, both from this one set:
// sigwait needs its signals blocked beforehand, so blocking comes first and the sets must agree.
sigset_t termination_set() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGHUP);
  return set;
}

}  // namespace

void block_termination_signals() {
  const sigset_t set = termination_set();
  (void)pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

int wait_termination_signal() {
  const sigset_t set = termination_set();
  for (;;) {
    int taken = 0;
    if (sigwait(&set, &taken) == 0) return taken;
  }
}

}  // namespace tavn
