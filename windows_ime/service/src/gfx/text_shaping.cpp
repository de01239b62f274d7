// SPDX-License-Identifier: Apache-2.0
#include "gfx/text_shaping.h"

#include <hb.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <climits>
#include <memory>

#include "gfx/bidi_lines.h"

namespace tavn {
namespace {

// Format characters include the zero-width joiners. A mark or joiner given to another face would
// be shaped in a separate run and could no longer combine with its base.
bool stays_with_previous_face(UChar32 c) {
  switch (u_charType(c)) {
    case U_NON_SPACING_MARK:
    case U_COMBINING_SPACING_MARK:
    case U_ENCLOSING_MARK:
    case U_FORMAT_CHAR:
      return true;
    default:
      return false;
  }
}

// The chain's order is the preference. When no face has the character, the primary one is returned
// all the same, so callers get a face for every character.
const FontFace* face_for(const FontChain& chain, UChar32 c) {
  for (const FontFace* face : chain) {
    if (face->has_glyph(static_cast<char32_t>(c))) return face;
  }
  return &chain.primary();
}

// Calls run(text, face) for each run, in text order.
template <class Run>
void for_each_font_run(const FontChain& chain, std::string_view text, Run&& run) {
  if (chain.empty()) return;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto length = static_cast<std::int64_t>(text.size());
  std::int64_t offset = 0;
  std::int64_t run_start = 0;
  const FontFace* run_face = nullptr;
  while (offset < length) {
    const std::int64_t start = offset;
    UChar32 c = 0;
    // Moves offset past the character, which is why start was saved first. Malformed bytes give a
    // negative value and are looked up as U+FFFD, but they stay unchanged in the run's text.
    U8_NEXT(bytes, offset, length, c);
    if (c < 0) c = 0xFFFD;
    const FontFace* face = run_face != nullptr && stays_with_previous_face(c) ? run_face : face_for(chain, c);
    if (face != run_face) {
      // The run ends before the character that changed the face: if "ab中" needs two faces, the
      // runs are bytes 0 to 2 and 2 to 5.
      if (run_face != nullptr) run(text.substr(static_cast<std::size_t>(run_start), static_cast<std::size_t>(start - run_start)), *run_face);
      run_start = start;
      run_face = face;
    }
  }
  // Closes the last run; an empty text never set a face, so run is not called at all.
  if (run_face != nullptr) run(text.substr(static_cast<std::size_t>(run_start)), *run_face);
}

struct BufferDeleter {
  void operator()(hb_buffer_t* buffer) const { hb_buffer_destroy(buffer); }
};

// One buffer per thread, emptied for every run: shaping runs for every text measured.
hb_buffer_t* shaping_buffer() {
  thread_local std::unique_ptr<hb_buffer_t, BufferDeleter> buffer(hb_buffer_create());
  // Clearing also resets the script, language and direction, so the guess for one run is not
  // swayed by the run before. The returned buffer stays owned by the thread and its contents last
  // only until the next call on it.
  hb_buffer_clear_contents(buffer.get());
  return buffer.get();
}

float shape_chain(const FontChain& chain, std::string_view text, float size, bool rtl,
                  std::vector<PositionedGlyph>& glyphs) {
  float pen = 0.0F;
  if (!rtl) {
    for_each_font_run(chain, text, [&](std::string_view run, const FontFace& face) {
      pen = shape_run(face, run, size, false, pen, glyphs);
    });
    return pen;
  }
  struct Piece {
    std::string_view text;
    const FontFace* face;
  };
  // The runs are found in text order but must be placed from the last, so they are collected
  // first. The pieces are views into text and do not outlive this call.
  std::vector<Piece> runs;
  for_each_font_run(chain, text, [&](std::string_view run, const FontFace& face) { runs.push_back({run, &face}); });
  for (auto it = runs.rbegin(); it != runs.rend(); ++it) pen = shape_run(*it->face, it->text, size, true, pen, glyphs);
  return pen;
}

thread_local std::uint64_t runs_shaped = 0;

// The run shaped into this thread's buffer, with the script and direction the shaper guesses.
hb_buffer_t* shaped_buffer(const FontFace& face, std::string_view text, bool rtl) {
  hb_buffer_t* buffer = shaping_buffer();
  const int length = static_cast<int>(std::min<std::size_t>(text.size(), INT_MAX));
  hb_buffer_add_utf8(buffer, text.data(), length, 0, length);
  // The guess reads the buffer's characters, so it must come after they are added and before
  // shaping.
  hb_buffer_guess_segment_properties(buffer);
  // A right-to-left line keeps a run of a left-to-right script (Chinese, Cyrillic, Latin words) in
  // its own order: forcing it would spell it backwards.
  if (rtl && hb_buffer_get_direction(buffer) != HB_DIRECTION_LTR) hb_buffer_set_direction(buffer, HB_DIRECTION_RTL);
  hb_shape(face.shaping_font(), buffer, nullptr, 0);
  ++runs_shaped;
  return buffer;
}

}  // namespace

std::uint64_t runs_shaped_on_this_thread() { return runs_shaped; }

std::vector<std::size_t> cluster_offsets(const FontChain& chain, std::string_view text, bool rtl) {
  std::vector<std::size_t> offsets;
  std::size_t run_start = 0;
  for_each_font_run(chain, text, [&](std::string_view run, const FontFace& face) {
    // Each run is a view into text, so the pointer difference is its byte offset there.
    run_start = static_cast<std::size_t>(run.data() - text.data());
    hb_buffer_t* buffer = shaped_buffer(face, run, rtl);
    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
    // Clusters count bytes from the run's own start: cluster 3 in a run starting at byte 6 is
    // offset 9.
    for (unsigned i = 0; i < count; ++i) offsets.push_back(run_start + infos[i].cluster);
  });
  // Right-to-left glyphs come with descending clusters, and several glyphs can share one. Sorting
  // comes first because unique drops only neighbouring duplicates.
  std::sort(offsets.begin(), offsets.end());
  offsets.erase(std::unique(offsets.begin(), offsets.end()), offsets.end());
  return offsets;
}

// The text of each run is copied, so the result may outlive text, but the face pointers still
// refer to the chain's faces.
std::vector<FontRun> split_text_into_font_runs(const FontChain& chain, std::string_view text) {
  std::vector<FontRun> runs;
  for_each_font_run(chain, text, [&](std::string_view run, const FontFace& face) {
    runs.push_back({std::string(run), &face});
  });
  return runs;
}

float shape_run(const FontFace& face, std::string_view text, float size, bool rtl, float pen_x,
                std::vector<PositionedGlyph>& glyphs) {
  hb_buffer_t* buffer = shaped_buffer(face, text, rtl);
  unsigned count = 0;
  const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
  const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
  // Turns font units into pixels: at size 20 with 1000 units per em, an advance of 600 is 12
  // pixels.
  const float scale = size / face.units_per_em();
  glyphs.reserve(glyphs.size() + count);
  for (unsigned i = 0; i < count; ++i) {
    // HarfBuzz counts y upward, hence the negation. After shaping, codepoint holds a glyph index
    // and no longer a character. The offsets shift this glyph alone; only the advance moves the
    // pen.
    glyphs.push_back({&face, pen_x + static_cast<float>(positions[i].x_offset) * scale,
                      -static_cast<float>(positions[i].y_offset) * scale, static_cast<std::uint16_t>(infos[i].codepoint)});
    pen_x += static_cast<float>(positions[i].x_advance) * scale;
  }
  return pen_x;
}

ShapedText shape_text(const FontChain& chain, std::string_view text, float size, bool rtl) {
  ShapedText shaped;
  // Callers never shape with an empty chain; should one, it draws nothing rather than fail.
  if (chain.empty()) return shaped;
  shaped.width = shape_chain(chain, text, size, rtl, shaped.glyphs);
  const FontFace& primary = chain.primary();
  shaped.ascent = primary.ascender() * size / primary.units_per_em();
  // Font descenders are normally negative, so the sign is turned: −200 of 1000 units at size 20
  // gives 4 pixels.
  shaped.descent = -primary.descender() * size / primary.units_per_em();
  return shaped;
}

float shaped_text_width(FontStore& store, Language language, std::string_view text, float size, bool rtl,
                        std::uint8_t weight) {
  if (text.empty()) return 0.0F;
  const FontChain chain = ui_fonts_for(store, language, weight);
  if (chain.empty()) return 0.0F;
  // Measuring keeps no glyphs: one list per thread serves every measure.
  thread_local std::vector<PositionedGlyph> glyphs;
  // shape_chain appends, so leftovers would pile up from one measure to the next; clearing keeps
  // the capacity for reuse.
  glyphs.clear();
  return shape_chain(chain, text, size, rtl, glyphs);
}

float text_advance(FontStore& store, std::string_view text, float size, std::uint8_t weight) {
  float width = 0.0F;
  // Visual order does not matter for a sum; the split matters because each run brings its own
  // language, and so its own font chain, and its own direction.
  for (const BidiRun& run : layout_bidi_lines(text, BaseDirection::Automatic)) {
    width += shaped_text_width(store, run.language, run.text, size, run.rtl, weight);
  }
  return width;
}

}  // namespace tavn
