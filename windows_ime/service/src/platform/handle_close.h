// SPDX-License-Identifier: Apache-2.0
#pragma once
// Closing a kernel handle (a file descriptor here) that may never have been opened.
namespace tavn {

// Closes the descriptor and ignores a failure; does nothing for a negative value, which is how
// "no descriptor" is written throughout (-1). 0 is a descriptor like any other here (standard
// input), so it is closed like one.
void close_handle_if_valid(int descriptor);

}  // namespace tavn
