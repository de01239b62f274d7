// SPDX-License-Identifier: Apache-2.0
#pragma once
// The output encoding of traditional-script Mongolian: what the host receives of a Unicode text
// under the user's mongolian_encoding_mode. Typed commits and voice texts both write through it.
#include <string>
#include <string_view>

#include "settings/settings_values.h"

namespace tavn {

// Unicode Mongolian in the output encoding: gb2010 and android through the GB2010 conversions,
// menksoft as glyph codes, unicode unchanged.
std::string encode_output_text(MongolianEncodingMode mode, std::string_view text);

}  // namespace tavn
