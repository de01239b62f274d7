// SPDX-License-Identifier: Apache-2.0
#pragma once
// Text cut into runs that one face draws, shaped into positioned glyphs, and measured. Every
// painter measures and draws text through these.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/font_chain.h"
#include "gfx/font_face.h"
#include "gfx/font_store.h"
#include "language/language.h"

namespace tavn {

struct FontRun {
  std::string text;
  const FontFace* face = nullptr;
};

// Pixels, y downward, from the start of the shaped text on its baseline.
struct PositionedGlyph {
  const FontFace* face = nullptr;
  float x = 0.0F;
  float y = 0.0F;
  std::uint16_t glyph_id = 0;
};

struct ShapedText {
  std::vector<PositionedGlyph> glyphs;  // in drawing order, advancing left to right
  float width = 0.0F;                   // the pen after the last glyph
  float ascent = 0.0F;                  // of the primary face, positive
  float descent = 0.0F;                 // of the primary face, positive below the baseline
};

// Marks and format characters stay with the face of the character before them; any other
// character goes to the first face that has it, else to the primary face. The chain must not be
// empty.
std::vector<FontRun> split_text_into_font_runs(const FontChain& chain, std::string_view text);

// Shapes one run with the script and direction the shaper guesses, right to left when rtl is set;
// appends its glyphs and answers the new pen.
float shape_run(const FontFace& face, std::string_view text, float size, bool rtl, float pen_x,
                std::vector<PositionedGlyph>& glyphs);

// Right to left shapes the runs from the last, so glyphs always come out left to right. The chain
// must not be empty.
ShapedText shape_text(const FontChain& chain, std::string_view text, float size, bool rtl);

// Where the text's clusters start, as byte offsets into it: each font run shaped with its own face.
// Sorted and distinct; 0 and the text's length are not added.
std::vector<std::size_t> cluster_offsets(const FontChain& chain, std::string_view text, bool rtl);
// How many runs this thread has shaped, so that a test can tell a cached layout from a new one.
std::uint64_t runs_shaped_on_this_thread();
// The width of text over the interface chain of the language; 0 for an empty text or chain.
float shaped_text_width(FontStore& store, Language language, std::string_view text, float size, bool rtl,
                        std::uint8_t weight);

// The width of a mixed-script text: the sum over its bidirectional runs, each measured with the
// chain of its script.
float text_advance(FontStore& store, std::string_view text, float size, std::uint8_t weight);

}  // namespace tavn
