// SPDX-License-Identifier: Apache-2.0
#pragma once
// Moving a laid-out frame or sheet to another page scroll offset without laying it out again: what
// scrolls moves by the difference, and what stays (the navigation column, the caption buttons, a
// sheet's title and close button) stays; the translate page's recents column moves only as far as
// it must to keep to the viewport's top. The result is the layout a new layout at the offset gives.
#include "layout/page_layout.h"

namespace tavn::settings_layout {

// Moves layout, laid out at the page scroll offset `from`, to `to` clamped to 0 .. max_scroll as
// layout_frame_clamped and layout_sheet_clamped keep it; `to` is updated. The recents list keeps
// its own offset (the caller clamps it again, as after a new layout). False, with layout and `to`
// untouched, where moving could differ from laying out again, so that the caller lays out anew:
// an offset below 0 or not a number, or a move by a fraction of a pixel, which would round the
// rounded positions otherwise.
bool shift_layout_scroll(PageLayout& layout, float from, float& to);

}  // namespace tavn::settings_layout
