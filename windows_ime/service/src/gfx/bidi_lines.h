// SPDX-License-Identifier: Apache-2.0
#pragma once
// Interface text mixes left-to-right scripts with Arabic-script Uyghur and Kazakh, and Chinese,
// Tibetan and Mongolian in one string. Before it is shaped, a text is cut into runs of one
// direction and one script, in the order they stand on screen.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "language/language.h"

namespace tavn {

enum class BaseDirection : std::uint8_t { LeftToRight = 0, RightToLeft = 1, Automatic = 2 };

// One direction, one font chain (bo, mvf, ug or zh).
struct BidiRun {
  std::string text;
  bool rtl = false;  // the run's embedding level is odd
  Language language = Language::Zh;
  friend bool operator==(const BidiRun&, const BidiRun&) = default;
};

// The runs of a text in visual order (left to right on screen), paragraph after paragraph. Their
// texts, taken in logical order, give back the input.
using BidiLine = std::vector<BidiRun>;

struct ScriptPiece {
  Language language = Language::Zh;
  std::string text;
  friend bool operator==(const ScriptPiece&, const ScriptPiece&) = default;
};

// Automatic: each paragraph takes the direction of its first strong character, left to right
// when it has none.
BidiLine layout_bidi_lines(std::string_view text, BaseDirection base);

// Consecutive characters of one script class; neutrals join the piece before them.
std::vector<ScriptPiece> split_by_script(std::string_view text);

// Whether the first paragraph of text reads right to left under automatic detection.
bool first_paragraph_rtl(std::string_view text);

// Every "\r\n" becomes "\n"; a lone "\r" stays.
std::string normalize_line_breaks(std::string_view text);

}  // namespace tavn
