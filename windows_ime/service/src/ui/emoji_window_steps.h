// SPDX-License-Identifier: Apache-2.0
#pragma once
// The emoji window's parts the window's files share: its rendering and frame, its three window
// procedures and what its pointer and search box do. UI thread only.
#include <cstdint>

#include "ui/emoji_window_state.h"

namespace tavn {

inline constexpr std::string_view kEmojiFrameFailedWarning = "表情窗外框提交失败 ";
// The palette entries of the search box: its background, its text and its hint.
inline constexpr std::size_t kSearchBoxColour = 9;
inline constexpr std::size_t kSearchTextColour = 5;
inline constexpr std::size_t kSearchHintColour = 6;

// The state a window or its search box carries; null once it is gone or torn down.
EmojiWindowState* emoji_state_of(WindowHandle window);

// Paints the panel into the pixmap and keeps its layout; at the first render of an opening the
// window is placed by the caret (below it, above it near the work area's bottom).
void render_emoji_window(EmojiWindowState& state);
// The frame window's shadow card and the window's rounded region for that rectangle; nothing when
// the last presentation had the same geometry, DPI and darkness. A failed present is logged and
// tried again at the next call.
void rounded_window_region(EmojiWindowState& state, std::int32_t x, std::int32_t y, std::int32_t width,
                           std::int32_t height);

std::intptr_t emoji_window_proc(WindowHandle window, std::uint32_t message, std::uintptr_t wparam,
                                std::intptr_t lparam);
std::intptr_t emoji_frame_proc(WindowHandle window, std::uint32_t message, std::uintptr_t wparam,
                               std::intptr_t lparam);
std::intptr_t emoji_search_edit_proc(WindowHandle window, std::uint32_t message, std::uintptr_t wparam,
                                     std::intptr_t lparam);

// Empties the search box without the change reaching the panel.
void clear_search_box(EmojiWindowState& state);

// The tab at that position of the tab strip (a position past it leaves the tab), with an empty
// search and the first cell selected.
void select_emoji_tab(EmojiWindowState& state, std::uint64_t position);
// Picks the cell: the panel closes with it as the commit.
void commit_emoji_at(EmojiWindowState& state, std::uint64_t cell);
// The search box's text became the query (unless the change was the window's own).
void on_emoji_search_changed(EmojiWindowState& state);

}  // namespace tavn
