// SPDX-License-Identifier: Apache-2.0
#pragma once
// Fitting a candidate's text into its cell: lines broken to a width between clusters (at a space
// where one allows), and traditional Mongolian words filled into columns of a length.
#include <string>
#include <string_view>
#include <vector>

#include "gfx/font_chain.h"

namespace tavn {

float text_width(const FontChain& chain, std::string_view text, float size, bool rtl);

// Lines no wider than `limit` where the text allows, cut between clusters and never inside a
// character; a cluster wider than the limit still makes a line. An empty text is one empty line.
std::vector<std::string> break_cell_text(const FontChain& chain, std::string_view text, float size, bool rtl,
                                         float limit);

// The widest word, the text cut at spaces, tabs, carriage returns and line feeds.
float longest_word_width(const FontChain& chain, std::string_view text, float size);

// Lines at line feeds, each filled with words while it stays within `limit`; at least one line.
std::vector<std::string> wrap_columns(const FontChain& chain, std::string_view text, float size, float limit);

}  // namespace tavn
