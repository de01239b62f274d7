// SPDX-License-Identifier: Apache-2.0
#pragma once
// The emoji window's record: the panel it shows, what its last render painted and hit-tests
// against, the pointer and the search box's flags, and who opened it. One per service, made at the
// first request and kept hidden between uses; only the UI thread touches it.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gfx/font_store.h"
#include "gfx/theme_palette.h"
#include "gfx/tool_panel_layout.h"
#include "platform/window_system/message_loop.h"
#include "platform/window_system/window_fonts.h"
#include "platform/window_system/window_objects.h"
#include "ui/panel_state.h"
#include "ui/text_edit.h"

namespace tavn {

class SettingsStore;

inline constexpr std::string_view kEmojiWindowClass = "TavnTypeEmojiSearchWindow";
inline constexpr std::string_view kEmojiFrameClass = "TavnTypeEmojiFrame";
inline constexpr std::uintptr_t kEmojiSearchBoxId = 1;

// What the frame window last showed; another presentation with the same is skipped.
struct EmojiFramePresentation {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::uint32_t dpi = 96;
  bool dark = false;
  friend bool operator==(const EmojiFramePresentation&, const EmojiFramePresentation&) = default;
};

struct EmojiPressedCell {
  std::uint64_t cell = 0;
  std::uint64_t render_count = 0;  // a release after another render never commits
};

struct EmojiWindowState {
  EmojiWindowState() = default;
  EmojiWindowState(const EmojiWindowState&) = delete;
  EmojiWindowState& operator=(const EmojiWindowState&) = delete;

  // Where results and settings come from: the sessions' events, the UI's settings copy, the
  // store's current settings when there is a store.
  std::shared_ptr<UiHandle> ui;
  std::shared_ptr<SettingsStore> store;
  // The clock, recents writer and emoji sources (this window's font store) of the panel.
  PanelServices services;

  PanelState panel;
  NativeEditFonts fonts;
  std::unique_ptr<FontStore> font_store;

  WindowHandle window;
  WindowHandle search_box;
  WindowHandle frame;
  // What the search box ran before it was subclassed; every message it does not take goes there.
  WindowProc old_search_box_proc;
  std::intptr_t search_box_brush = 0;  // a solid brush of the search box's background; 0: none
  ToolWindowColors palette;

  // The last render: pixels in blue-green-red-alpha order, and where its parts lie.
  std::vector<std::uint8_t> pixmap;
  std::uint32_t pixmap_width = 0;
  std::uint32_t pixmap_height = 0;
  std::vector<PanelRect> tab_rects;
  std::vector<PanelRect> item_rects;
  std::vector<PanelHit> hits;
  std::optional<PanelRect> search_rect;
  std::optional<PanelRect> header_rect;
  float scroll = 0.0F;
  float max_scroll = 0.0F;
  float tab_scroll = 0.0F;
  float tab_max_scroll = 0.0F;

  std::string hint;
  std::optional<std::uint64_t> hovered_cell;
  std::optional<EmojiPressedCell> pressed_cell;
  std::uint64_t render_count = 0;
  std::uint8_t hovered_button = kNoPanelButton;

  // The open panel's requester; capture 0 while none is open.
  std::optional<std::uint64_t> owner;
  std::uint64_t capture = 0;
  std::uint64_t host_window = 0;

  std::uint32_t dpi = 96;
  bool visible = false;
  bool positioned = false;
  bool search_focused = false;
  bool composing = false;
  bool suppress_change = false;
  bool reveal_selected = false;
  bool tracking_leave = false;
  std::optional<EmojiFramePresentation> presented;
};

}  // namespace tavn
