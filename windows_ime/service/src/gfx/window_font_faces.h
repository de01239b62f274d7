// SPDX-License-Identifier: Apache-2.0
#pragma once
// The faces behind the fonts programs make with CreateFontW: a family resolves to a file added to
// the process that declares it, else to the system font of that family, else to an installation
// font that declares it; a family found nowhere draws with the default chain alone.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "gfx/font_chain.h"
#include "gfx/font_store.h"
#include "language/language.h"
#include "platform/window_system/window_fonts.h"

namespace tavn {

// One thread's resolver over that thread's store; it remembers the family each file declares.
class WindowFontFaces {
 public:
  explicit WindowFontFaces(FontStore& store) : store_(&store) {}

  FontStore& store() const { return *store_; }
  // Null when no file declares the family and the system has no font of that name.
  const FontFace* face_of_family(std::string_view family);

 private:
  const std::optional<std::string>& declared_family(const std::filesystem::path& path);

  FontStore* store_;
  std::map<std::filesystem::path, std::optional<std::string>> declared_;
};

// The face the family draws with: its own, else the primary face of the default chain; null only
// when the store has no font at all.
const FontFace* window_primary_face(WindowFontFaces& faces, const FontFace* own);

// The size of the em in pixels of a CreateFontW height: a negative height is the character height
// (the em), a positive one the cell height (ascent + descent), 0 the default cell of 16 pixels.
float window_font_em(const FontFace& face, std::int32_t height);

// GetTextMetricsW of the face at that height.
FontMetrics window_face_metrics(const FontFace& face, std::int32_t height);

// The chain a run of the language draws with: the font's own face first, then the default chain
// of that script, so that characters the face lacks still draw.
FontChain window_font_chain(FontStore& store, const FontFace* own, Language language);

}  // namespace tavn
