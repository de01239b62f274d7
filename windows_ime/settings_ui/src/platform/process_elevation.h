// SPDX-License-Identifier: Apache-2.0
#pragma once
// Whether the settings program runs with more rights than its user: as root, or from a set-id
// image (the kernel's secure-execution mode). Such a process never starts the service, which must
// run with the user's own rights.
namespace tavn::settings_platform {

bool process_runs_elevated();

}  // namespace tavn::settings_platform
