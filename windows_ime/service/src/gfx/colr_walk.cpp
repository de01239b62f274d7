// SPDX-License-Identifier: Apache-2.0
#include "gfx/colr_walk.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_COLOR_H

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>
#include <span>
#include <vector>

#include "gfx/colr_table.h"

namespace tavn {
namespace {

// The root paint of the walked glyph sits at depth 1, so 64 nested paints pass and the 65th fails.
// This bounds the recursion for long chains that hold no cycle.
constexpr int kMaxDepth = 64;

// Turns table records into painter calls while reading them, so a failure can come after part of
// the glyph is painted. paint follows offsets downwards and hands references to other base glyphs
// to base_glyph, which calls paint again. Pushes are popped before false is passed up, so the
// painter's clips, transforms and layers stay balanced. The painter and the face must outlive the
// walk.
class Walk {
 public:
  Walk(const FontFace& face, std::span<const std::uint8_t> colr, const ColrHeader& header, ColrColor foreground,
       ColrPainter& painter)
      : table_(colr), header_(header), foreground_(foreground), painter_(painter) {
    FT_Face parsed = face.parsed_face();
    FT_Palette_Data data{};
    // The selected array belongs to the FreeType face and a later select overwrites it. If a step
    // fails, entries_ stays 0 and palette entries come out as transparent black.
    if (FT_Palette_Data_Get(parsed, &data) == 0 && data.num_palettes > 0 && FT_Palette_Select(parsed, 0, &palette_) == 0) {
      entries_ = data.num_palette_entries;
    }
  }

  bool layers_of_version_0(std::size_t record) {
    const auto first = table_.u16(record + 2);
    const auto count = table_.u16(record + 4);
    if (!first || !count) return false;
    for (std::uint32_t i = 0; i < *count; ++i) {
      // Layer records are 4 bytes, a glyph id and a palette index, stored bottom to top, so table
      // order is painting order. With first 10 and i 2 the record lies at layers + 48.
      const std::size_t layer = std::size_t{header_.layers} + (std::size_t{*first} + i) * 4;
      const auto glyph = table_.u16(layer);
      const auto index = table_.u16(layer + 2);
      if (!glyph || !index) return false;
      painter_.outline_glyph(static_cast<std::uint16_t>(*glyph));
      painter_.paint_colr_glyph(ColrSolid{colour(*index, 1.0F)});
    }
    return true;
  }

  bool base_glyph(std::uint16_t glyph, int depth) {
    const auto root = colr_base_paint(table_, header_, glyph);
    if (!root) return false;
    // painting_ holds the glyphs open on the current path, not all those seen, so a glyph may be
    // used twice side by side but not inside itself.
    if (std::find(painting_.begin(), painting_.end(), glyph) != painting_.end()) return false;  // a cycle
    painting_.push_back(glyph);
    const auto box = clip_box(glyph);
    if (box) painter_.push_clip_box(box->left, box->top, box->right, box->bottom);
    const bool whole = paint(*root, depth + 1);
    if (box) painter_.pop_clip();
    painting_.pop_back();
    return whole;
  }

 private:
  // x min, y min, x max, y max of the glyph's clip box, in font units.
  std::optional<Rect> clip_box(std::uint16_t glyph) const {
    if (header_.clip_list == 0) return std::nullopt;
    const std::size_t list = header_.clip_list;
    const auto count = table_.u32(list + 1);
    if (!count) return std::nullopt;
    // Records are 7 bytes: first and last glyph, both inclusive, and a 3-byte offset from the clip
    // list. The first range holding the glyph wins. Anything unreadable means no box, so the glyph
    // is painted without one rather than refused.
    for (std::uint32_t i = 0; i < *count; ++i) {
      const std::size_t clip = list + 5 + std::size_t{i} * 7;
      const auto start = table_.u16(clip);
      const auto end = table_.u16(clip + 2);
      const auto offset = table_.u24(clip + 4);
      if (!start || !end || !offset) return std::nullopt;
      if (glyph < *start || glyph > *end) continue;
      const std::size_t box = list + *offset;
      const auto x_min = table_.i16(box + 1);
      const auto y_min = table_.i16(box + 3);
      const auto x_max = table_.i16(box + 5);
      const auto y_max = table_.i16(box + 7);
      if (!x_min || !y_min || !x_max || !y_max) return std::nullopt;
      return Rect{*x_min, *y_min, *x_max, *y_max};
    }
    return std::nullopt;
  }

  // An index beyond the palette gives transparent black instead of failing the walk. alpha scales
  // the colour's own alpha, the foreground's too: 255 at 0.5 is 127.5 and rounds to 128. An
  // f2dot14 reaches from -2 to just under 2, so the clamp keeps the cast to a byte in range.
  ColrColor colour(std::uint32_t index, float alpha) const {
    ColrColor out{0, 0, 0, 0};
    if (index == 0xFFFF) {
      out = foreground_;
    } else if (palette_ != nullptr && index < entries_) {
      const FT_Color& c = palette_[index];
      out = {c.red, c.green, c.blue, c.alpha};
    }
    out.a = static_cast<std::uint8_t>(std::clamp(std::round(static_cast<float>(out.a) * alpha), 0.0F, 255.0F));
    return out;
  }

  // Gives the stops in table order, unsorted. extend is set before the stops are read, and an
  // unknown mode counts as Pad. A count of 0 yields an empty list, not a failure.
  std::optional<std::vector<ColrStop>> colour_line(std::size_t at, bool variable, ColrExtend& extend) const {
    const auto mode = table_.u8(at);
    const auto count = table_.u16(at + 1);
    if (!mode || !count) return std::nullopt;
    extend = *mode == 1 ? ColrExtend::Repeat : *mode == 2 ? ColrExtend::Reflect : ColrExtend::Pad;
    // A variable stop carries 4 more bytes for its variation index, which are stepped over. With
    // the wrong size, stops after the first would be misread.
    const std::size_t size = variable ? 10 : 6;
    std::vector<ColrStop> stops;
    for (std::uint32_t i = 0; i < *count; ++i) {
      const std::size_t stop = at + 3 + std::size_t{i} * size;
      const auto offset = table_.f2dot14(stop);
      const auto index = table_.u16(stop + 2);
      const auto alpha = table_.f2dot14(stop + 4);
      if (!offset || !index || !alpha) return std::nullopt;
      stops.push_back({*offset, colour(*index, *alpha)});
    }
    return stops;
  }

  // A fill paint as the painter takes it; nothing for any other paint or one that cannot be read.
  std::optional<ColrPaint> fill_at(std::size_t at, std::uint32_t format) const {
    // Among formats 2 to 9 the odd ones are the variable twins. Their leading fields match the
    // even ones, so a pair shares a case and the flag matters for the stop size alone.
    const bool variable = format % 2 == 1;
    switch (format) {
      case 2:
      case 3: {
        const auto index = table_.u16(at + 1);
        const auto alpha = table_.f2dot14(at + 3);
        if (!index || !alpha) return std::nullopt;
        return ColrSolid{colour(*index, *alpha)};
      }
      case 4:
      case 5: {
        const auto line = table_.u24(at + 1);
        std::array<std::optional<float>, 6> v;
        for (std::size_t i = 0; i < 6; ++i) v[i] = table_.i16(at + 4 + 2 * i);
        if (!line || std::any_of(v.begin(), v.end(), [](const auto& x) { return !x; })) return std::nullopt;
        ColrLinear linear{{*v[0], *v[1]}, {*v[2], *v[3]}, {*v[4], *v[5]}, ColrExtend::Pad, {}};
        auto stops = colour_line(at + *line, variable, linear.extend);
        if (!stops) return std::nullopt;
        linear.stops = std::move(*stops);
        return linear;
      }
      case 6:
      case 7: {
        const auto line = table_.u24(at + 1);
        const auto x0 = table_.i16(at + 4);
        const auto y0 = table_.i16(at + 6);
        // Radii are unsigned, unlike the coordinates around them: 40000 stays 40000 instead of
        // turning negative.
        const auto r0 = table_.u16(at + 8);
        const auto x1 = table_.i16(at + 10);
        const auto y1 = table_.i16(at + 12);
        const auto r1 = table_.u16(at + 14);
        if (!line || !x0 || !y0 || !r0 || !x1 || !y1 || !r1) return std::nullopt;
        ColrRadial radial{{*x0, *y0}, static_cast<float>(*r0), {*x1, *y1}, static_cast<float>(*r1), ColrExtend::Pad, {}};
        auto stops = colour_line(at + *line, variable, radial.extend);
        if (!stops) return std::nullopt;
        radial.stops = std::move(*stops);
        return radial;
      }
      case 8:
      case 9: {
        const auto line = table_.u24(at + 1);
        const auto cx = table_.i16(at + 4);
        const auto cy = table_.i16(at + 6);
        const auto start = table_.f2dot14(at + 8);
        const auto end = table_.f2dot14(at + 10);
        if (!line || !cx || !cy || !start || !end) return std::nullopt;
        // The angles go to the painter as read, in half turns, without the factor of pi that the
        // rotation formats apply below.
        ColrSweep sweep{{*cx, *cy}, *start, *end, ColrExtend::Pad, {}};
        auto stops = colour_line(at + *line, variable, sweep.extend);
        if (!stops) return std::nullopt;
        sweep.stops = std::move(*stops);
        return sweep;
      }
      default:
        return std::nullopt;
    }
  }

  static bool is_fill(std::uint32_t format) { return format >= 2 && format <= 9; }

  // The matrix comes column by column: x' = xx * x + xy * y + dx and y' = yx * x + yy * y + dy.
  bool transformed(std::size_t child, int depth, float xx, float yx, float xy, float yy, float dx, float dy) {
    painter_.push_transform(xx, yx, xy, yy, dx, dy);
    const bool whole = paint(child, depth);
    painter_.pop_transform();
    return whole;
  }

  // The transform about a centre: moved there, applied, moved back.
  bool centred(std::size_t child, int depth, float xx, float yx, float xy, float yy, float cx, float cy) {
    // The shift keeps (cx, cy) in place. Scaling by 0.5 about (100, 0) gives dx = 100 - 50 = 50,
    // and x = 100 maps to 50 + 50 = 100. A centre of (0, 0) gives no shift, so formats without a
    // centre can use this too.
    return transformed(child, depth, xx, yx, xy, yy, cx - (xx * cx + xy * cy), cy - (yx * cx + yy * cy));
  }

  bool paint(std::size_t at, int depth) {
    if (depth > kMaxDepth) return false;
    const auto format = table_.u8(at);
    if (!format) return false;
    if (is_fill(*format)) {
      const auto fill = fill_at(at, *format);
      if (!fill) return false;
      painter_.paint_colr_glyph(*fill);
      return true;
    }
    // Read ahead for the formats with a child offset at byte 1; in formats 1 and 11 those bytes
    // mean something else and the value goes unused. With an unreadable offset, child would be
    // this same paint, so a case must test child_offset before descending.
    const auto child_offset = table_.u24(at + 1);
    const std::size_t child = at + child_offset.value_or(0);
    const int next = depth + 1;
    switch (*format) {
      case 1: {
        const auto count = table_.u8(at + 1);
        const auto first = table_.u32(at + 2);
        if (!count || !first || header_.layer_list == 0) return false;
        for (std::uint32_t i = 0; i < *count; ++i) {
          // Past the list's 4-byte count lie 4-byte paint offsets, counted from the start of the
          // list. The first layer that fails ends the loop.
          const auto offset = table_.u32(std::size_t{header_.layer_list} + 4 + (std::size_t{*first} + i) * 4);
          if (!offset || !paint(std::size_t{header_.layer_list} + *offset, next)) return false;
        }
        return true;
      }
      case 10: {
        const auto glyph = table_.u16(at + 4);
        const auto child_format = table_.u8(child);
        if (!child_offset || !glyph || !child_format) return false;
        painter_.outline_glyph(static_cast<std::uint16_t>(*glyph));
        // A fill goes straight into the glyph's outline; anything else is painted through it as a clip.
        if (is_fill(*child_format)) {
          const auto fill = fill_at(child, *child_format);
          if (!fill) return false;
          painter_.paint_colr_glyph(*fill);
          return true;
        }
        painter_.push_clip();
        const bool whole = paint(child, next);
        painter_.pop_clip();
        return whole;
      }
      case 11: {
        const auto glyph = table_.u16(at + 1);
        // depth is passed on, not restarted, so glyphs that refer to glyphs count against the same
        // limit; base_glyph adds the level itself.
        return glyph && base_glyph(static_cast<std::uint16_t>(*glyph), depth);
      }
      case 12:
      case 13: {
        const auto affine_offset = table_.u24(at + 4);
        if (!child_offset || !affine_offset) return false;
        std::array<std::optional<float>, 6> m;
        for (std::size_t i = 0; i < 6; ++i) m[i] = table_.fixed(at + *affine_offset + 4 * i);
        if (std::any_of(m.begin(), m.end(), [](const auto& x) { return !x; })) return false;
        return transformed(child, next, *m[0], *m[1], *m[2], *m[3], *m[4], *m[5]);
      }
      case 14:
      case 15: {
        const auto dx = table_.i16(at + 4);
        const auto dy = table_.i16(at + 6);
        if (!child_offset || !dx || !dy) return false;
        return transformed(child, next, 1, 0, 0, 1, *dx, *dy);
      }
      case 16:
      case 17:
      case 18:
      case 19:
      case 20:
      case 21:
      case 22:
      case 23: {
        // Formats 20 to 23 store one factor for both axes, so their centre would start at byte 6
        // instead of 8. Format 22, say, takes sx from byte 4, uses it as sy too, and reads the
        // centre at 6 and 8.
        const bool uniform = *format >= 20;
        const bool around = *format == 18 || *format == 19 || *format >= 22;
        const auto sx = table_.f2dot14(at + 4);
        const auto sy = uniform ? sx : table_.f2dot14(at + 6);
        const std::size_t centre = at + (uniform ? 6 : 8);
        const auto cx = around ? table_.i16(centre) : std::optional<float>(0.0F);
        const auto cy = around ? table_.i16(centre + 2) : std::optional<float>(0.0F);
        if (!child_offset || !sx || !sy || !cx || !cy) return false;
        return centred(child, next, *sx, 0, 0, *sy, *cx, *cy);
      }
      case 24:
      case 25:
      case 26:
      case 27: {
        const auto turns = table_.f2dot14(at + 4);
        const bool around = *format >= 26;
        const auto cx = around ? table_.i16(at + 6) : std::optional<float>(0.0F);
        const auto cy = around ? table_.i16(at + 8) : std::optional<float>(0.0F);
        if (!child_offset || !turns || !cx || !cy) return false;
        // Half turns, counter-clockwise in font space.
        const float angle = *turns * std::numbers::pi_v<float>;
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        return centred(child, next, c, s, -s, c, *cx, *cy);
      }
      case 28:
      case 29:
      case 30:
      case 31: {
        const auto x_turns = table_.f2dot14(at + 4);
        const auto y_turns = table_.f2dot14(at + 6);
        const bool around = *format >= 30;
        const auto cx = around ? table_.i16(at + 8) : std::optional<float>(0.0F);
        const auto cy = around ? table_.i16(at + 10) : std::optional<float>(0.0F);
        if (!child_offset || !x_turns || !y_turns || !cx || !cy) return false;
        const float x_skew = std::tan(*x_turns * std::numbers::pi_v<float>);
        const float y_skew = std::tan(*y_turns * std::numbers::pi_v<float>);
        // A positive x angle leans the y axis counter-clockwise, towards negative x, hence the
        // minus. At 0.25, which is 45 degrees, a point at y = 10 moves by -10 in x.
        return centred(child, next, 1, y_skew, -x_skew, 1, *cx, *cy);
      }
      case 32: {
        const auto mode = table_.u8(at + 4);
        const auto backdrop = table_.u24(at + 5);
        if (!child_offset || !mode || !backdrop) return false;
        // The backdrop and the source each in a group, the source laid on with the mode.
        painter_.push_layer(3);  // source-over
        // The source's layer opens inside the backdrop's, so the mode blends against the backdrop
        // and not against what was painted earlier. If the backdrop fails, the source is skipped.
        bool whole = paint(at + *backdrop, next);
        if (whole) {
          painter_.push_layer(static_cast<std::uint8_t>(*mode));
          whole = paint(child, next);
          painter_.pop_layer();
        }
        painter_.pop_layer();
        return whole;
      }
      default:
        return false;
    }
  }

  ColrBytes table_;
  ColrHeader header_;
  ColrColor foreground_;
  ColrPainter& painter_;
  FT_Color* palette_ = nullptr;
  FT_UShort entries_ = 0;
  std::vector<std::uint16_t> painting_;
};

}  // namespace

bool is_colr_glyph(const FontFace& face, std::uint16_t glyph) {
  const auto colr = face.table("COLR");
  if (colr.empty()) return false;
  const ColrBytes table(colr);
  const auto header = colr_header(table);
  if (!header) return false;
  // This looks for a record and does not read the graph behind it, so true is no promise that
  // walk_colr_glyph succeeds.
  return colr_base_paint(table, *header, glyph).has_value() || colr_base_layers(table, *header, glyph).has_value();
}

bool walk_colr_glyph(const FontFace& face, std::uint16_t glyph, ColrColor foreground, ColrPainter& painter) {
  const auto colr = face.table("COLR");
  const ColrBytes table(colr);
  const auto header = colr_header(table);
  if (!header) return false;
  Walk walk(face, colr, *header, foreground, painter);
  // A paint graph wins over layer records, and its failure is final: falling back to the layers
  // would paint them over whatever the graph had left.
  if (colr_base_paint(table, *header, glyph)) return walk.base_glyph(glyph, 0);
  if (const auto record = colr_base_layers(table, *header, glyph)) return walk.layers_of_version_0(*record);
  return false;
}

}  // namespace tavn
