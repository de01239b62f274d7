// SPDX-License-Identifier: Apache-2.0
#pragma once
// The simulated application document a contract scenario commits into: UTF-16 code units as an
// application holds them, with the range each insertion took and the text read back as UTF-8.
#include <cstdint>
#include <string>
#include <string_view>

#include "ime_core/base/result.h"

namespace tavn {

inline constexpr std::string_view kLoneSurrogate = "invalid utf-16: lone surrogate found";

struct HostRange {
  std::uint64_t start = 0;
  std::uint64_t end = 0;
};

// UTF-16 units as UTF-8; "invalid utf-16: lone surrogate found" for an unpaired surrogate.
Result<std::string> utf16_to_utf8(std::u16string_view units);

class HostDocument {
 public:
  // Appends the text at the end; the range of units it now occupies.
  HostRange insert(std::string_view text);
  Result<std::string> text() const { return utf16_to_utf8(units_); }

 private:
  std::u16string units_;
};

}  // namespace tavn
