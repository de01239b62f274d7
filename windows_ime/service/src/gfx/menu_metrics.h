// SPDX-License-Identifier: Apache-2.0
#pragma once
// The metrics of the service's own popup menus (tray, candidate context, language and choice
// menus), in design pixels at 96 dpi, from the menu metrics document compiled into the program and
// read once.
#include <string_view>

#include "ime_core/base/result.h"

namespace tavn {

struct MenuSpec {
  float minimum_width = 0.0F;     // smallest menu width
  float row_height = 0.0F;        // height of a row
  float padding = 0.0F;           // inner padding of the card on all four sides
  float gap = 0.0F;               // between the menu and its anchor (the menu window's)
  float radius = 0.0F;            // corner radius of the card
  float row_radius = 0.0F;        // corner radius of the hover and pressed row fill
  float label_size = 0.0F;        // label font size
  float check_column = 0.0F;      // width kept for the check mark
  float horizontal_inset = 0.0F;  // inset of a row's content inside the row
  float separator_height = 0.0F;  // vertical space a separator adds
  friend bool operator==(const MenuSpec&, const MenuSpec&) = default;
};

// What a metrics document that cannot be read stops the program with, before the reader's fault.
inline constexpr std::string_view kMenuFaultPrefix = "desktop menu metrics ";

// The menu metrics document compiled into the program.
std::string_view embedded_menu_metrics_text();

// Reads a menu metrics document; the failure is the reader's fault, without the prefix.
Result<MenuSpec> parse_menu_spec(std::string_view text);

// The record of text, or a panic with the prefix and the reader's fault.
MenuSpec menu_metrics_or_stop(std::string_view text);

// The embedded document, read at the first call on any thread (others wait for it); a defect
// stops the program.
const MenuSpec& menu_spec();

}  // namespace tavn
