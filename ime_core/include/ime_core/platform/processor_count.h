// SPDX-License-Identifier: Apache-2.0
#pragma once
// How many threads the machine can run at once; sizes worker fan-outs.

namespace tavn {

// Never 0, even where the count cannot be found. Counted at the first call.
unsigned processor_count();

}  // namespace tavn
