// SPDX-License-Identifier: Apache-2.0
#pragma once
// Pinyin typed with v for u-umlaut after j, q, x and y, where the umlaut is never written.
#include <string>
#include <string_view>

namespace tavn {

// Every v right after j, q, x or y becomes u; lv, nv and a leading v stay.
std::string normalize_pinyin_v(std::string_view text);

}  // namespace tavn
