#pragma once
// The batch OCR window's record: what its layout and painters read. It lives on the window's own
// thread, which alone reads and writes it.
#include <chrono>
#include <cstdint>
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
#include "platform/window_system/message_loop.h"
#include "ui/batch_ocr/batch_ocr_layout.h"
#include "ui/batch_ocr/batch_ocr_view.h"

namespace tavn {

class SettingsStore;
struct Settings;

// The confirmation card over the window.
enum class BatchOverlay : std::uint8_t { None, RemoveRow, ChangeLanguage };

inline constexpr std::uint8_t kBatchPreviewTab = 0;
inline constexpr std::uint8_t kBatchResultTextTab = 1;

struct BatchToast {
  std::string text;
  std::chrono::steady_clock::time_point deadline;
};

struct ScrollPair {
  float x = 0.0F;
  float y = 0.0F;
  friend bool operator==(const ScrollPair&, const ScrollPair&) = default;
};

struct BatchOcrWindow {
  std::optional<std::uint64_t> selection;
  std::optional<std::uint64_t> hover_row;
  // Every child in creation order; a failed creation leaves its id without a handle.
  std::vector<std::pair<std::uint64_t, std::optional<WindowHandle>>> children;
  std::shared_ptr<FontStore> fonts;
  BatchOcrLayout layout;
  std::string preview_error_text;
  std::string result_text;
  BatchOcrView view;
  std::optional<Pixmap> preview_image;
  std::optional<BatchToast> toast;
  std::optional<TextBlockLayout> result_layout;
  BatchOverlay overlay = BatchOverlay::None;
  bool list_dragging = false;
  float list_drag_grab = 0.0F;
  std::uint8_t result_drag = kDraggingNoThumb;
  float result_drag_grab = 0.0F;
  std::shared_ptr<SettingsStore> context;
  WindowHandle hwnd;
  std::optional<WindowHandle> hovered_button;
  std::uint32_t dpi = 96;
  float list_scroll = 0.0F;
  ScrollPair result_scroll;
  ScrollPair result_scroll_max;  // never negative
  std::uint8_t result_tab = kBatchPreviewTab;
  bool overlay_shown = false;
  bool select_all = false;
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
