// SPDX-License-Identifier: Apache-2.0
#include "platform/thread_priority.h"

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "ime_core/platform/os_text.h"

namespace tavn {

Result<void> make_current_thread_idle() {
  sched_param param{};
  param.sched_priority = 0;
  if (sched_setscheduler(0, SCHED_IDLE, &param) == 0) return {};
  const int idle_error = errno;
  // On Linux the nice value belongs to the thread that gettid names.
  if (setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 19) == 0) return {};
  return fail("SCHED_IDLE: " + os_error_text(idle_error) + "; nice: " + os_error_text(errno));
}

}  // namespace tavn
