// SPDX-License-Identifier: Apache-2.0
#pragma once
// The batch OCR window's record: what its layout and painters read. It lives on the window's own
// thread, which alone reads and writes it.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gfx/font_store.h"
#include "gfx/pixmap.h"
#include "gfx/text_block.h"
#include "gfx/text_pane.h"
#include "gfx/theme_palette.h"
#include "ocr/batch/batch_state.h"
#include "ocr/batch/page_preview.h"
#include "platform/window_system/message_loop.h"
#include "threads/message_channel.h"
#include "ui/batch_ocr/batch_ocr_layout.h"
#include "ui/batch_ocr/batch_ocr_open_request.h"
#include "ui/batch_ocr/batch_ocr_view.h"
#include "ui/tooltip.h"

namespace tavn {

class SettingsStore;
struct Settings;

// The confirmation card over the window.
enum class BatchOverlay : std::uint8_t { None, RemoveRow, ChangeLanguage };

inline constexpr std::uint8_t kBatchPreviewTab = 0;
inline constexpr std::uint8_t kBatchResultTextTab = 1;

// The window's monotonic clock: the toast's 4 seconds and the sign-in put-off's 600 count on it.
using BatchOcrClock = std::function<std::chrono::steady_clock::time_point()>;

struct BatchToast {
  std::string text;
  std::chrono::steady_clock::time_point deadline;
};

struct ScrollPair {
  float x = 0.0F;
  float y = 0.0F;
  friend bool operator==(const ScrollPair&, const ScrollPair&) = default;
};

// What the page list paints of a row; compared at every refresh so unchanged rows repaint nothing.
struct BatchPaintedRow {
  std::string label;
  std::string status_text;
  bool included = true;
  std::string state_key;
  friend bool operator==(const BatchPaintedRow&, const BatchPaintedRow&) = default;
};

// The skin's dark flag and tool-window colour family the brushes were made for; dark 2: none made.
struct BatchColourKey {
  std::uint8_t dark = 2;
  std::uint8_t family = 0;
  friend bool operator==(const BatchColourKey&, const BatchColourKey&) = default;
};

inline constexpr std::uint8_t kBatchNoBrushes = 2;

// One per window, used only on the window's thread; it holds the window's channels, so it moves
// but is never copied.
struct BatchOcrWindow {
  BatchOcrWindow() = default;
  BatchOcrWindow(const BatchOcrWindow&) = delete;
  BatchOcrWindow& operator=(const BatchOcrWindow&) = delete;
  BatchOcrWindow(BatchOcrWindow&&) = default;
  BatchOcrWindow& operator=(BatchOcrWindow&&) = default;

  std::optional<std::uint64_t> selection;
  std::optional<std::uint64_t> pending_selection;  // selected once the list has that many rows
  std::optional<std::uint64_t> hover_row;
  std::optional<MessageReceiver<BatchOcrOpenRequest>> requests;
  std::optional<MessageReceiver<PagePreview>> preview_channel;
  // Every child in creation order; a failed creation leaves its id without a handle.
  std::vector<std::pair<std::uint64_t, std::optional<WindowHandle>>> children;
  std::shared_ptr<FontStore> fonts;
  BatchOcrLayout layout;
  std::string preview_error_text;
  std::string result_text;
  std::vector<BatchPaintedRow> painted_rows;
  BatchOcrView view;
  std::string language_name_cache;
  std::optional<std::string> preview_key;
  std::optional<Pixmap> preview_image;
  std::optional<BatchIdentity> overlay_account;  // in force when the card opened
  std::optional<BatchToast> toast;
  std::optional<TextBlockLayout> result_layout;
  BatchOverlay overlay = BatchOverlay::None;
  std::uint64_t overlay_row = 0;   // of a removal card
  std::string overlay_language;    // of a language-change card
  bool list_dragging = false;
  float list_drag_grab = 0.0F;
  std::optional<std::chrono::steady_clock::time_point> pending_sign_in_action;
  std::uint8_t result_drag = kDraggingNoThumb;
  float result_drag_grab = 0.0F;
  std::shared_ptr<SettingsStore> context;
  std::shared_ptr<BatchHandle> batch;
  // Its popup points back at it, so it stays where it was made.
  std::unique_ptr<TooltipState> tooltip = std::make_unique<TooltipState>();
  WindowHandle hwnd;
  std::optional<WindowHandle> hovered_button;
  std::optional<std::intptr_t> result_brush;
  std::optional<std::intptr_t> window_brush;
  std::uint32_t dpi = 96;
  float list_scroll = 0.0F;
  ScrollPair result_scroll;
  ScrollPair result_scroll_max;  // never negative
  BatchColourKey colour_key;
  std::uint8_t result_tab = kBatchPreviewTab;
  bool overlay_shown = false;
  bool select_all = false;
  BatchOcrClock clock = [] { return std::chrono::steady_clock::now(); };
};

// dpi ÷ 96, a dpi below 97 counting as 96.
float batch_ocr_scale(std::uint32_t dpi);

// The child of that id, or none.
std::optional<WindowHandle> batch_ocr_child(const BatchOcrWindow& window, std::uint64_t id);

// The colours of the settings: the chosen skin, dark as the theme setting says (following the
// system's AppsUseLightTheme), in the tool-window style.
ToolWindowColors batch_ocr_colors(const Settings& settings);
// batch_ocr_colors of the window's current settings, read afresh at every paint; the default
// settings' for a record without a service context.
ToolWindowColors batch_ocr_window_colors(const BatchOcrWindow& window);

}  // namespace tavn
