// SPDX-License-Identifier: Apache-2.0
#pragma once
// The updater's program entry.
namespace tavn::updater {

// Sets up the runtime log and the panic hook, runs the command line and returns the exit code;
// a restart-required or cancelled installation ends the process at once with its code.
int updater_main(int argc, char** argv);

}  // namespace tavn::updater
