// SPDX-License-Identifier: Apache-2.0
#include "ime_core/base/fixed_text.h"

#include <algorithm>

#include "ime_core/base/utf8.h"

namespace tavn {

// Decodes the field's first width bytes, or fewer if it is shorter, up to the first zero byte;
// without one, all of them count.
std::string fixed_text_field(ByteSpan field, std::size_t width) {
  ByteSpan bytes = field.first(std::min(width, field.size()));
  auto nul = std::find(bytes.begin(), bytes.end(), std::uint8_t{0});
  return utf8_lossy(bytes.first(static_cast<std::size_t>(nul - bytes.begin())));
}

}  // namespace tavn
