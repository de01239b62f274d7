// SPDX-License-Identifier: Apache-2.0
#pragma once
// A batch OCR window record whose result pane is a window of the stand-in at a chosen size, with
// the generated test fonts and a settings store of its own, and the pane's painting read back.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "../../gfx/tool_pane_fixture.h"
#include "gfx/pixmap.h"
#include "gfx/tool_window/tool_roles.h"
#include "log/log_sink.h"
#include "platform/window_system/message_loop.h"
#include "platform/window_system/window_geometry.h"
#include "platform/window_system/window_painting.h"
#include "settings/settings.h"
#include "store/settings_store.h"
#include "temp_dir/temp_dir.h"
#include "ui/batch_ocr/batch_ocr_controls.h"
#include "ui/batch_ocr/batch_ocr_window.h"
#include "ui/batch_ocr/result_pane.h"

namespace tavn::testdata {

// A record over a pane window of its own, painted with the given fonts and a store of settings.
class ResultPaneRecord {
  // First, so that they outlive the record that refers to them.
  TempDir dir_;
  NullLogSink log_;
  std::shared_ptr<SettingsStore> store_;

 public:
  ResultPaneRecord(FontStore& fonts, std::int32_t width, std::int32_t height, ThemeMode theme = ThemeMode::Light) {
    Settings settings;
    settings.theme = theme;
    store_ = std::make_shared<SettingsStore>(data_paths_in(dir_.path()), LoadedSettings{settings, std::nullopt}, log_);
    pane = create_window([](std::uint32_t, std::uintptr_t, std::intptr_t) { return std::intptr_t{0}; });
    resize(width, height);
    window.children = {{kBatchResultPaneId, pane}};
    window.fonts = std::shared_ptr<FontStore>(std::shared_ptr<void>{}, &fonts);  // not owned
    window.context = store_;
    colors = batch_ocr_colors(settings);
  }
  ~ResultPaneRecord() { (void)destroy_window(pane); }
  ResultPaneRecord(const ResultPaneRecord&) = delete;
  ResultPaneRecord& operator=(const ResultPaneRecord&) = delete;

  void resize(std::int32_t width, std::int32_t height) {
    ASSERT_TRUE(set_window_pos(pane, ZPlace::Keep, 0, 0, width, height, 0));
  }

  // What paint_result_pane left in the pane's client picture, which starts transparent.
  Pixmap paint() const {
    const DeviceContext dc = get_dc(pane);
    WindowImage* image = device_context_image(dc);
    std::fill(image->words.begin(), image->words.end(), 0U);
    paint_result_pane(window, dc);
    Pixmap picture = *Pixmap::create(std::max(image->width, 1U), std::max(image->height, 1U));
    std::copy(image->words.begin(), image->words.end(), picture.words().begin());
    release_dc(pane, dc);
    return picture;
  }

  Rgba8 role_pixel(const Color& role) const { return {color_byte(role.r), color_byte(role.g), color_byte(role.b), 255}; }
  ToolRoles roles() const { return tool_roles(colors); }

  BatchOcrWindow window;
  WindowHandle pane;
  ToolWindowColors colors;
};

// A picture of one opaque colour.
inline Pixmap solid_picture(std::uint32_t width, std::uint32_t height, Rgba8 colour) {
  Pixmap picture = *Pixmap::create(width, height);
  std::fill(picture.words().begin(), picture.words().end(), pack_pixel(colour));
  return picture;
}

}  // namespace tavn::testdata
