// SPDX-License-Identifier: Apache-2.0
#pragma once
// Memory the allocator holds for the process but no longer uses.

namespace tavn {

// Gives the free memory of every allocator arena back to the system, so a thread's work leaves
// none of it resident once done.
void release_free_memory();

}  // namespace tavn
