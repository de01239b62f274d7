// SPDX-License-Identifier: Apache-2.0
#include "contract/host_document.h"

#include "ime_core/base/utf8.h"

namespace tavn {

Result<std::string> utf16_to_utf8(std::u16string_view units) {
  std::string out;
  out.reserve(units.size() * 3);
  for (std::size_t i = 0; i < units.size(); ++i) {
    const char32_t unit = units[i];
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      if (i + 1 >= units.size() || units[i + 1] < 0xDC00 || units[i + 1] > 0xDFFF) {
        return fail(std::string(kLoneSurrogate));
      }
      append_utf8(out, 0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00));
      ++i;
    } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
      return fail(std::string(kLoneSurrogate));
    } else {
      append_utf8(out, unit);
    }
  }
  return out;
}

HostRange HostDocument::insert(std::string_view text) {
  const std::uint64_t start = units_.size();
  units_ += utf16_units_next(text);
  return {start, units_.size()};
}

}  // namespace tavn
