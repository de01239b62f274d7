// SPDX-License-Identifier: Apache-2.0
#pragma once
// Whether the application runs with more rights than the user who started it: the stand-in for a
// token of full elevation is an exec that gained privileges (setuid, setgid or capabilities).
namespace tavn::tip {

bool process_gained_privileges();

}  // namespace tavn::tip
