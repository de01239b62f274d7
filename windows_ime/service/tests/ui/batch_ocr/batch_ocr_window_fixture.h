// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the batch OCR window's layout and painting tests share: a host window 900 × 650 at the
// screen's origin with every child control as a button, the window record over it, and the
// generated fonts, whose Latin letters advance exactly half the font size.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "captured_log/captured_log.h"
#include "font_fixture/font_fixture.h"
#include "gfx/font_store.h"
#include "gfx/text_shaping.h"
#include "gfx/theme_palette.h"
#include "platform/window_system/window_controls.h"
#include "platform/window_system/window_geometry.h"
#include "platform/window_system/window_objects.h"
#include "platform/window_system/window_painting.h"
#include "ui/batch_ocr/batch_ocr_controls.h"
#include "ui/batch_ocr/batch_ocr_layout.h"
#include "ui/batch_ocr/batch_ocr_window.h"

namespace tavn {
inline void PrintTo(const PixelBox& r, std::ostream* out) {
  *out << "(" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << ")";
}
}  // namespace tavn

namespace tavn::testdata {

// One pure colour a role, so that a pixel tells which role painted it: white window, black text,
// red muted text, green dividers, blue track, yellow panel, cyan accent, magenta border.
inline ToolWindowColors probe_colors() {
  ToolWindowColors colors{};
  colors.surface = {1, 1, 1, 1};
  colors.text = {0, 0, 0, 1};
  colors.text_muted = {1, 0, 0, 1};
  colors.separator = {0, 1, 0, 1};
  colors.pressed = {0, 0, 1, 1};
  colors.hovered = {1, 1, 0, 1};
  colors.accent = {0, 1, 1, 1};
  colors.border = {1, 0, 1, 1};
  colors.accent_text = {0.5F, 0.5F, 0.5F, 1};
  return colors;
}

inline constexpr Rgba8 kProbeWindow{255, 255, 255, 255};
inline constexpr Rgba8 kProbeDivider{0, 255, 0, 255};
inline constexpr Rgba8 kProbeTrack{0, 0, 255, 255};
inline constexpr Rgba8 kProbePanel{255, 255, 0, 255};
inline constexpr Rgba8 kProbeAccent{0, 255, 255, 255};
inline constexpr Rgba8 kProbeBorder{255, 0, 255, 255};

inline constexpr char kBatchHostClass[] = "BatchOcrTestHost";

// Every child in the order the window creates them, with short single-word captions.
inline const std::vector<std::pair<std::uint64_t, std::string>>& batch_test_captions() {
  static const std::vector<std::pair<std::uint64_t, std::string>> captions = {
      {kBatchCloseId, "Close"},
      {kBatchChooseFilesId, "Choose"},
      {kBatchLanguageId, "Mongolian"},
      {kBatchMoveUpId, "Up"},
      {kBatchMoveDownId, "Down"},
      {kBatchRemoveId, "Remove"},
      {kBatchStartId, "Start"},
      {kBatchCopyAllId, "Copy"},
      {kBatchExportId, "Export"},
      {kBatchPreviewTabId, "Pic"},
      {kBatchResultTabId, "Text"},
      {kBatchChooseImagesId, "Images"},
      {kBatchPrepareOfflineId, "Prepare"},
      {kBatchOverlayOkId, "OK"},
      {kBatchOverlayCancelId, "Cancel"},
      {kBatchProgressCountId, "3/6"},
      {kBatchMessageLineId, "Saved"},
      {kBatchPageListId, ""},
      {kBatchResultPaneId, ""},
  };
  return captions;
}

// Every child of batch_test_captions as an owner-drawn button of the record's host window.
inline void add_batch_test_children(BatchOcrWindow& window) {
  for (const auto& [id, caption] : batch_test_captions()) {
    CreateWindowParams child;
    child.class_name = std::string(kButtonClass);
    child.title = caption;
    child.style = kWsChild | kWsVisible | kBsOwnerDraw;
    child.width = 10;
    child.height = 10;
    child.parent = window.hwnd;
    child.menu_or_id = id;
    window.children.emplace_back(id, create_window_ex(child));
    ASSERT_TRUE(window.children.back().second) << id;
  }
}

class BatchOcrWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    register_system_controls();
    (void)register_class(WindowClass{kBatchHostClass, {}, 0});
    install_every_generated_font(folders_);
    window_.fonts = std::make_shared<FontStore>(folders_.store(log_));
    // The layout's expectations count on this advance.
    ASSERT_FLOAT_EQ(text_advance(*window_.fonts, "Abcd", 12.0F, 0), 24.0F);
    CreateWindowParams host;
    host.class_name = kBatchHostClass;
    host.style = kWsPopup;
    host.width = 900;
    host.height = 650;
    window_.hwnd = *create_window_ex(host);
    add_batch_test_children(window_);
  }

  void TearDown() override { (void)destroy_window(window_.hwnd); }

  WindowHandle child(std::uint64_t id) const { return *batch_ocr_child(window_, id); }

  void resize(std::int32_t width, std::int32_t height) {
    ASSERT_TRUE(set_window_pos(window_.hwnd, ZPlace::Keep, 0, 0, width, height, kSwpNoZOrder | kSwpNoActivate));
  }

  void set_caption(std::uint64_t id, const std::string& caption) {
    (void)send_message(child(id), kWmSetText, 0, reinterpret_cast<std::intptr_t>(caption.c_str()));
    ASSERT_EQ(window_text(child(id)), caption);
  }

  void set_rows(std::size_t count) { window_.view.rows.assign(count, BatchOcrViewRow{}); }

  const PixelBox& rect(std::uint64_t id) const {
    const PixelBox* found = layout_control(window_.layout, id);
    EXPECT_NE(found, nullptr) << id;
    static const PixelBox kNone{};
    return found ? *found : kNone;
  }

  FontFolders folders_;
  CapturedLog log_;
  BatchOcrWindow window_;
};

}  // namespace tavn::testdata
