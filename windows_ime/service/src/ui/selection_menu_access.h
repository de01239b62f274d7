// SPDX-License-Identifier: Apache-2.0
#pragma once
// The menu's side of accessibility: the apartment and the accessible-property service it annotates
// its window through, taken when the menu opens and given back when it closes.
#include <optional>

#include "platform/window_system/com_apartment.h"
#include "platform/window_system/message_loop.h"

namespace tavn {

struct MenuAccessibility {
  std::optional<AccPropServices> service;  // none: the menu runs without accessible properties
  bool com_initialized = false;            // this menu joined the apartment and must leave it
};

// Joins the apartment (one that is joined in another mode already is no failure) and creates the
// service. A failure logs one WARN line and gives a menu without the service, the apartment left
// again.
MenuAccessibility open_menu_accessibility();

// Clears the three properties the menu set on window, lets go of the service and leaves the
// apartment when this menu joined it.
void release_menu_accessibility(MenuAccessibility& accessibility, WindowHandle window);

}  // namespace tavn
