// SPDX-License-Identifier: Apache-2.0
#pragma once
// The requests to end the process (SIGTERM, SIGINT, SIGHUP) as something an ordinary thread waits
// for, so that what they start runs outside a signal handler.
namespace tavn {

// Blocks the three signals in the calling thread and so in every thread it starts afterwards; one
// that arrives stays pending until wait_termination_signal takes it. Call before starting threads.
void block_termination_signals();

// Waits until one of the blocked signals is pending and takes it; returns its number.
int wait_termination_signal();

}  // namespace tavn
