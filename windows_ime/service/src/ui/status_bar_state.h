// SPDX-License-Identifier: Apache-2.0
#pragma once
// The status bar window's private record: the frame on screen with its buttons, where the bar
// stands and which edge it keeps, how far it has widened, what the pointer and the keyboard
// navigation are doing, and the links to the rest of the service. Only the UI thread touches it;
// the bar's window owns it through its user data.
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "gfx/font_store.h"
#include "gfx/status_bar_painter.h"
#include "gfx/theme_palette.h"
#include "platform/window_system/window_types.h"
#include "settings/settings.h"
#include "shared_state/ui_handle.h"
#include "ui/status_bar_accessibility.h"
#include "ui/status_bar_placement.h"
#include "ui/tooltip.h"

namespace tavn {

class SettingsStore;

// The painter's drag handle in the frame on screen, bar pixels.
struct StatusBarHandleRect {
  float x = 0.0F;
  float y = 0.0F;
  float width = 0.0F;
  float height = 0.0F;
  bool contains(float px, float py) const { return px >= x && px < x + width && py >= y && py < y + height; }
  friend bool operator==(const StatusBarHandleRect&, const StatusBarHandleRect&) = default;
};

// Everything the two frames are painted from; equal inputs paint equal frames.
struct StatusBarFrameInputs {
  Language language = Language::Zh;
  bool latin_mode = false;
  StatusBarVoice voice = StatusBarVoice::Idle;
  std::uint8_t highlighted = kNoStatusItem;
  std::uint8_t pressed = kNoStatusItem;
  std::uint32_t dpi = 96;
  bool chinese_punct = false;
  bool show_emoji = false;
  AppTheme app_theme = AppTheme::Minimal;
  UiLanguage ui_language = UiLanguage::System;
  Backdrop backdrop = Backdrop::None;
  StatusBarColors colors{};
  bool dark = false;
  bool anchored_right = false;
  friend bool operator==(const StatusBarFrameInputs&, const StatusBarFrameInputs&) = default;
};

// The inputs of the frame on screen: the frames' with how far the bar had widened.
struct StatusBarPainted {
  StatusBarFrameInputs frames;
  float anim_value = 0.0F;
  friend bool operator==(const StatusBarPainted&, const StatusBarPainted&) = default;
};

// The collapsed and expanded frames of the last inputs, so that an animation step only blends.
struct StatusBarFrameCache {
  std::optional<StatusBarFrameInputs> inputs;
  std::optional<StatusBarPaint> collapsed;
  std::optional<StatusBarPaint> expanded;
  std::uint64_t frames_painted = 0;  // painter calls, kept across inputs
};

// How mouse-leave tracking was last asked for.
enum class LeaveTracking : std::uint8_t { Client = 0, NonClient = 1, None = 2 };

struct StatusBarState {
  StatusBarState() = default;
  StatusBarState(const StatusBarState&) = delete;
  StatusBarState& operator=(const StatusBarState&) = delete;

  // The hooks themselves are held by the navigation module's owner slot.
  bool nav_hooks_installed = false;
  std::vector<StatusItem> items;
  std::optional<StatusBarHandleRect> drag_handle;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  StatusBarFrameCache painter_cache;
  std::optional<std::uint64_t> linger_deadline;
  bool expanded_target = false;
  std::uint64_t anim_start = 0;
  bool anim_running = false;
  float anim_from = 0.0F;
  std::shared_ptr<StatusBarAccessibility> provider = std::make_shared<StatusBarAccessibility>();
  StatusBarColors palette{};
  ToolWindowColors tool_colors;
  bool dark = false;
  std::optional<StatusBarPainted> last_painted;
  bool force_repaint = true;
  std::optional<std::uint32_t> timer_period;  // timer 226 as last set; none while killed
  TooltipState tooltip;
  std::shared_ptr<UiHandle> ui;
  std::shared_ptr<SettingsStore> store;
  FontStore* fonts = nullptr;  // the UI thread's, which outlives the bar
  WindowHandle hwnd;
  std::int32_t x = 0;
  std::int32_t y = 0;
  float collapsed_width = 0.0F;
  float collapsed_height = 0.0F;
  bool placed = false;
  float pos_x = 0.0F;
  float pos_y = 0.0F;
  bool dragging = false;
  WindowPoint drag_start;
  WindowPoint press_point;
  std::uint8_t pressed_item = kNoStatusItem;
  std::uint8_t pressed_action = kNoStatusItem;  // an item id, or kNoStatusItem: open the language menu
  float anim_value = 0.0F;
  std::uint32_t dpi = 96;
  bool visible = false;
  bool anchored_right = false;
  bool hovered = false;
  bool keyboard_nav = false;
  bool menu_open = false;
  LeaveTracking leave_tracking = LeaveTracking::None;
  BarEdge edge = BarEdge::None;
  Language last_script_language = Language::Zh;
  std::uint8_t tooltip_item = kNoStatusItem;
  std::uint8_t focus_item = kNoStatusItem;
  std::uint8_t hover_item = kNoStatusItem;
  bool com_initialized = false;
  // The settings the last update read, for the handlers that run between updates.
  std::shared_ptr<const Settings> settings;
};

}  // namespace tavn
