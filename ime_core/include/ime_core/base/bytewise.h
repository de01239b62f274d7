// SPDX-License-Identifier: Apache-2.0
#pragma once
// Text order of the system: unsigned bytes over the common length, then the shorter first.
// std::char_traits<char> compares as unsigned char, so string_view's own order is exactly this;
// these names say so at the call site.
#include <string_view>

namespace tavn {

inline int bytewise_compare(std::string_view a, std::string_view b) { return a.compare(b); }
inline bool bytewise_less(std::string_view a, std::string_view b) { return a.compare(b) < 0; }

}  // namespace tavn
