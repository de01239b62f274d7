// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the window system cannot do by itself: measure fonts (GetTextMetricsW) and draw text into
// device contexts (DrawTextW). Both shape and draw with the painters' fonts, each thread with a
// store of its own.
#include <functional>

#include "gfx/font_store.h"

namespace tavn {

// Makes a thread's store at the first text that thread measures or draws.
using WindowTextStoreMaker = std::function<FontStore()>;

// Installs the font metrics and text draw providers. Stores made before a new installation are
// dropped at their thread's next use, so each installation draws with its own fonts.
void install_window_text_services(WindowTextStoreMaker make_store);
// The same over the installation fonts folder and the system fonts, as the popups' stores.
void install_window_text_services();
// Both providers taken out again: metrics by proportion, no text drawn.
void remove_window_text_services();

}  // namespace tavn
