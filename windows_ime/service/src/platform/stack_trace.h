// SPDX-License-Identifier: Apache-2.0
#pragma once
// The calling thread's stack as text, for panic records.
#include <cstddef>
#include <string>

namespace tavn {

// One line per frame, innermost first: its number, the symbol where the loader can name it, the
// module and the address. skip frames above the caller are left out. "unsupported backtrace" when
// no frame can be taken.
std::string current_stack_trace(std::size_t skip = 0);

}  // namespace tavn
