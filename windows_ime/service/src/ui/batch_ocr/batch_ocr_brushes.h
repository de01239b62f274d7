// SPDX-License-Identifier: Apache-2.0
#pragma once
// The window's two background brushes and its border colour, made again only when the skin's
// dark flag or the tool-window colour family changed.
#include "ui/batch_ocr/batch_ocr_window.h"

namespace tavn {

// True when the brushes were made again (every child was then invalidated with erasing).
bool renew_batch_ocr_brushes(BatchOcrWindow& window, const Settings& settings);

// Deletes the brushes the window holds and forgets their key.
void release_batch_ocr_brushes(BatchOcrWindow& window);

}  // namespace tavn
