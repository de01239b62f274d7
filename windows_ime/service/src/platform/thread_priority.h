// SPDX-License-Identifier: Apache-2.0
#pragma once
// The scheduling class of the calling thread.
#include "ime_core/base/result.h"

namespace tavn {

// The calling thread runs only when nothing else wants the processor (SCHED_IDLE), or failing
// that at the lowest nice value; the threads it starts inherit it. The error says why neither took.
Result<void> make_current_thread_idle();

}  // namespace tavn
