// SPDX-License-Identifier: Apache-2.0
#pragma once
// Text fields of fixed width in binary headers.
#include <cstddef>
#include <string>

#include "ime_core/base/bytes.h"

namespace tavn {

// The bytes before the first NUL (all of them without one), as UTF-8 with every ill-formed part
// replaced by U+FFFD. Reads at most `width` bytes of the field.
std::string fixed_text_field(ByteSpan field, std::size_t width);

}  // namespace tavn
