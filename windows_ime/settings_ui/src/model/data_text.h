// SPDX-License-Identifier: Apache-2.0
#pragma once
// Texts the pages show from loaded data (phrases, clipboard entries, device names): they come from
// files and other programs, so they may hold ill-formed UTF-8, and some are cut to a length.
#include <cstddef>
#include <string>
#include <string_view>

namespace tavn::settings_model {

// The text with every ill-formed part replaced by U+FFFD.
std::string shown_text(std::string_view raw);

// shown_text cut to its first count characters (Unicode scalar values), never inside one.
std::string leading_chars(std::string_view raw, std::size_t count);

// shown_text on one line: every run of White_Space becomes one space, none at either end.
std::string single_line_text(std::string_view raw);

}  // namespace tavn::settings_model
