// SPDX-License-Identifier: Apache-2.0
#pragma once
// The backdrops that can be shown behind the candidate window and the status bar (five pictures
// and six generated patterns) and the metrics of the surfaces that show them, from the catalog
// compiled into the program and read once.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ime_core/base/result.h"
#include "settings/settings_values.h"

namespace tavn {

enum class BackdropTone : std::uint8_t { Light, Dark };

struct VectorSpec {
  std::string kind;  // interpreted by the pattern renderer
  std::vector<std::string> palette;
  std::uint32_t seed = 0;
};

struct BackdropItem {
  std::string id;
  std::string file;  // a PNG in the backdrop folder; empty when absent
  std::optional<VectorSpec> vector;
  float focus_x = 0.0F;
  float focus_y = 0.0F;
  float strip_y = 0.0F;
  BackdropTone tone = BackdropTone::Light;
};

struct SidebarSpec {
  float band_height = 0.0F;
  float min_band_height = 0.0F;
  float fade_above = 0.0F;
  float fade_below = 0.0F;
  float dark_scrim = 0.0F;
};

struct StatusBarSpec {
  float height = 0.0F;
  float horizontal_padding = 0.0F;
  float drag_handle_width = 0.0F;
  float gap = 0.0F;
  float icon_button_width = 0.0F;
  float corner_radius = 0.0F;
  float punct_min_width = 0.0F;
  float punct_pill_height = 0.0F;
  float tint_light = 0.0F;
  float tint_dark = 0.0F;
  float highlight = 0.0F;
};

struct ThumbnailSpec {
  float width = 0.0F;
  float height = 0.0F;
  float radius = 0.0F;
};

struct BackdropCatalog {
  std::string default_id;
  std::vector<BackdropItem> items;  // in display order
  SidebarSpec sidebar;
  StatusBarSpec status_bar;
  ThumbnailSpec thumbnail;
};

// What a catalog that cannot be read stops the program with, before the reader's fault.
inline constexpr std::string_view kCatalogFaultPrefix = "desktop backdrop catalog ";

std::string_view embedded_backdrop_catalog_text();

// Reads a catalog; the failure is the message the program stops with.
Result<BackdropCatalog> parse_backdrop_catalog(std::string_view text);

// The embedded catalog, read at the first call on any thread; a defect stops the program.
const BackdropCatalog& backdrop_catalog();

// The first item with the id, byte for byte; nothing when none has it.
const BackdropItem* find_backdrop(const BackdropCatalog& catalog, std::string_view id);
// The item of a backdrop setting, by its name; nothing for none or a value beyond the names.
const BackdropItem* find_backdrop(const BackdropCatalog& catalog, Backdrop backdrop);

}  // namespace tavn
