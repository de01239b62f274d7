// SPDX-License-Identifier: Apache-2.0
#pragma once
// The thirteen candidate-window skins: the surface metrics they share and, for each, its backdrop
// or bubble shape and its light and dark palettes, from the skins document compiled into the
// program and read once.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ime_core/base/result.h"
#include "settings/settings_values.h"

namespace tavn {

template <class T>
struct ByMode {
  T light{};
  T dark{};
};

struct Sheen {
  float top = 0.0F;
  float bottom = 0.0F;
};

struct ShadowSpec {
  float offset_y = 0.0F;
  float blur = 0.0F;
  float light = 0.0F;
  float dark = 0.0F;
};

struct SelectionSpec {
  float inset = 0.0F;
  float shade = 0.0F;
  float highlight = 0.0F;
};

struct StripSpec {
  float width = 0.0F;
  float anchor_span = 0.0F;
  float height_step = 0.0F;
  float dark_scrim = 0.0F;
};

struct SurfaceSpec {
  float radius = 0.0F;
  float inset = 0.0F;
  float bg_alpha = 0.0F;
  ByMode<Sheen> sheen;
  ByMode<float> highlight;
  ShadowSpec shadow;
  ByMode<float> hover;
  SelectionSpec selection;
  StripSpec strip;
};

enum class BubbleStyle : std::uint8_t { Cloud, Glass, Paper };

struct BubbleSpec {
  float radius = 0.0F;
  float tail_width = 0.0F;
  float tail_height = 0.0F;
  BubbleStyle style = BubbleStyle::Cloud;
  float edge_inset = 0.0F;
  float ornament_size = 0.0F;
  float resting_opacity = 0.0F;
  std::uint8_t min_vertical_padding = 0;
  std::uint8_t min_item_gap = 0;
  friend bool operator==(const BubbleSpec&, const BubbleSpec&) = default;
};

// Colours are 0x00RRGGBB.
struct SkinPalette {
  std::uint32_t bg = 0;
  std::uint32_t border = 0;
  std::uint32_t text = 0;
  std::uint32_t index = 0;
  std::uint32_t accent = 0;
  std::uint32_t accent_text = 0;
  std::optional<std::uint32_t> frost;  // over the picture of a backdrop skin
  float frost_alpha = 0.0F;
};

struct SkinEntry {
  std::string id;
  std::optional<std::string> backdrop;
  std::optional<float> strip_y;
  std::optional<BubbleSpec> bubble;
  SkinPalette light;
  SkinPalette dark;
};

struct SkinSpec {
  SurfaceSpec surface;
  std::vector<SkinEntry> skins;  // in Skin order
};

// What a document that cannot be read stops the program with, before the reader's fault.
inline constexpr std::string_view kSkinsFaultPrefix = "candidate skin document ";
inline constexpr std::string_view kSkinOrderMessage = "candidate-skins.json 的皮肤顺序须与 Skin::ALL 一致";

// The skins document compiled into the program.
std::string_view embedded_candidate_skins_text();

// Reads and checks a skins document; the failure is the message the program stops with.
Result<SkinSpec> parse_skin_spec(std::string_view text);

// The embedded document, read at the first call on any thread; a defect stops the program.
const SkinSpec& skin_spec();

// The entry of a skin: its position in the document, whose order is checked.
const SkinEntry& skin_entry(Skin skin);

}  // namespace tavn
