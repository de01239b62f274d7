#pragma once
// What screen readers are told of the status bar's buttons. A button's name is also its tooltip.
#include <cstdint>
#include <string>

#include "gfx/status_bar_painter.h"
#include "shortcut/shortcut.h"
#include "text_catalog/ui_strings.h"

namespace tavn {

// The catalog text of the button, followed by its hot key in parentheses where it has one that is
// set; the batch recognition button says " (PDF)". An id the bar does not know reads as the mode
// button.
std::string status_bar_item_name(const UiTables& tables, const Shortcuts& shortcuts, std::uint8_t item,
                                 StatusBarVoice voice);

}  // namespace tavn
