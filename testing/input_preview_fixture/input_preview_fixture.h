// SPDX-License-Identifier: Apache-2.0
#pragma once
// Chinese input assets made from a few numbers, for previews in tests and benchmarks: every
// syllable gets one prior, and every canonical prefix grows into one syllable of another prior.
#include <cstdint>

#include "ime_core/zh_input_preview/chinese_input_assets.h"

namespace tavn::testdata {

ChineseInputAssets flat_input_assets(double syllable_prior, double open_prior, std::uint64_t open_missing);

}  // namespace tavn::testdata
