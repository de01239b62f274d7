// SPDX-License-Identifier: Apache-2.0
#include "gfx/window_font_faces.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <array>
#include <cmath>

#include "gfx/font_family_name.h"
#include "platform/font_files.h"

namespace tavn {
namespace {

// Turns a family name into a loaded face, and a face with a CreateFontW height into pixel sizes.
// face_of_family tries its sources in a fixed order, reading declared names through the cache of
// declared_family. A null from it is an ordinary result: window_primary_face then takes the Latin
// chain's primary face, and window_font_chain uses the script's chain alone.
constexpr std::int32_t kDefaultCellHeight = 16;

std::int32_t scaled(float units, float k) { return static_cast<std::int32_t>(std::lround(units * k)); }

}  // namespace

const std::optional<std::string>& WindowFontFaces::declared_family(const std::filesystem::path& path) {
  // A file that could not be loaded or named is remembered too, as an empty optional, so it is not
  // tried again for every lookup. The returned reference outlives later insertions because map
  // nodes do not move.
  if (const auto known = declared_.find(path); known != declared_.end()) return known->second;
  std::optional<std::string> family;
  if (const FontFace* face = load_font_file(*store_, path)) family = face_family_name(*face);
  return declared_.emplace(path, std::move(family)).first->second;
}

const FontFace* WindowFontFaces::face_of_family(std::string_view family) {
  if (family.empty()) return nullptr;
  for (const std::string& path : private_fonts()) {
    const auto& declared = declared_family(path);
    if (declared && same_font_family(*declared, family)) return load_font_file(*store_, path);
  }
  // A system family whose file yields no face does not end the search: the installation fonts are
  // still tried.
  if (const auto windows_name = windows_font_file_of_family(family)) {
    const std::array<std::string_view, 1> names{*windows_name};
    if (const FontFace* face = load_system_cjk_font(*store_, names)) return face;
  }
  for (const std::string_view name : kInstallationFonts) {
    const auto& declared = declared_family(store_->installation_fonts_dir() / std::string(name));
    if (declared && same_font_family(*declared, family)) {
      return load_font_file(*store_, store_->installation_fonts_dir() / std::string(name));
    }
  }
  return nullptr;
}

const FontFace* window_primary_face(WindowFontFaces& faces, const FontFace* own) {
  if (own != nullptr) return own;
  const FontChain chain = font_chain_for_script(faces.store(), Language::Latin, false);
  return chain.empty() ? nullptr : &chain.primary();
}

// With ascender 1900, descender -500 and 2048 units per em, height 24 gives an em of 24 * 2048 /
// 2400 = 20.48 pixels, while height -24 gives 24.
float window_font_em(const FontFace& face, std::int32_t height) {
  // Widened before the sign changes, since -INT32_MIN does not fit in 32 bits.
  if (height < 0) return static_cast<float>(-std::int64_t{height});
  const float cell = static_cast<float>(height == 0 ? kDefaultCellHeight : height);
  const float units = face.ascender() - face.descender();
  return units > 0.0F ? cell * face.units_per_em() / units : cell;
}

FontMetrics window_face_metrics(const FontFace& face, std::int32_t height) {
  const float em = window_font_em(face, height);
  const float k = em / face.units_per_em();
  FontMetrics metrics;
  // Ascent and descent are rounded apart and the height is their sum, so the three agree exactly.
  // For the face above at -24 they are 22, 6 and 28.
  metrics.ascent = scaled(face.ascender(), k);
  metrics.descent = scaled(-face.descender(), k);
  metrics.height = metrics.ascent + metrics.descent;
  const FT_Face parsed = face.parsed_face();
  // FreeType's line height is ascender − descender plus the line gap of the table it chose.
  const float line_gap = static_cast<float>(parsed->height) - (face.ascender() - face.descender());
  // A negative gap counts as 0, as does a face without outlines, whose FreeType height in font
  // units is not meaningful.
  metrics.external_leading = FT_IS_SCALABLE(parsed) ? std::max(0, scaled(line_gap, k)) : 0;
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(parsed, FT_SFNT_OS2));
  metrics.average_char_width = os2 != nullptr && os2->xAvgCharWidth > 0
                                   ? scaled(static_cast<float>(os2->xAvgCharWidth), k)
                                   : static_cast<std::int32_t>(std::lround(em / 2.0F));
  return metrics;
}

FontChain window_font_chain(FontStore& store, const FontFace* own, Language language) {
  const FontChain script = font_chain_for_script(store, language, true);
  if (own == nullptr) return script;
  FontChain chain;
  chain.append(own);
  for (const FontFace* face : script) chain.append(face);
  return chain;
}

}  // namespace tavn
