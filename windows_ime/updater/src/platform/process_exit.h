// SPDX-License-Identifier: Apache-2.0
#pragma once
// The updater's own result: like an installer's, the whole code goes as one decimal line on
// descriptor 3 when the starter left a pipe there, and the exit status carries what fits.
namespace tavn::updater {

// Called first thing: takes descriptor 3 as the result channel when the starter left a pipe there
// (anything else is left alone), and keeps it from the programs this one starts.
void claim_exit_code_channel() noexcept;

// Writes the line on a claimed channel.
void report_exit_code(int code) noexcept;

// Reports code, flushes the standard streams and ends the process at once.
[[noreturn]] void end_process_now(int code) noexcept;

}  // namespace tavn::updater
