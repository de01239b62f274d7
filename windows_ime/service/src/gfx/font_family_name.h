// SPDX-License-Identifier: Apache-2.0
#pragma once
// The family a font file declares (name id 1 of its name table), as GDI reads it when a file is
// added to the process and CreateFontW then asks for that family.
#include <filesystem>
#include <optional>
#include <string>

#include "gfx/font_face.h"

namespace tavn {

// The first non-empty family name of the face's name table with a platform id 0 to 4, in UTF-8;
// nothing when it has none.
std::optional<std::string> face_family_name(const FontFace& face);

// The same of face 0 of a font file; nothing when it cannot be read or parsed.
std::optional<std::string> font_family_name(const std::filesystem::path& path);

}  // namespace tavn
