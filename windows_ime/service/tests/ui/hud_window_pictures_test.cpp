// SPDX-License-Identifier: Apache-2.0
// The HUD as the window system presented it, drawn with a fresh machine's fonts and written as
// PNGs to be looked at: recording with its level bars, finishing, notices and language pills, at
// 96 and 144 DPI, light and dark, into <build>/pictures/hud-window/. The frames are taken once
// the enter animation is over, and one mid-way through the recording-to-finishing cross-fade.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "font_fixture/font_fixture.h"
#include "log/log_sink.h"
#include "platform/window_system/window_clock.h"
#include "platform/window_system/window_controls.h"
#include "platform/window_system/window_objects.h"
#include "platform/window_system/window_painting.h"
#include "settings/settings.h"
#include "ui/hud_window.h"

namespace tavn {
namespace {

// The name becomes the first part of the PNG's file name, so it has to be unique among the shots.
struct Shot {
  const char* name;
  HudStatus status;
};

HudStatus status_of(std::uint8_t kind, std::string text, std::uint8_t variant = 0) {
  HudStatus status;
  status.kind = kind;
  status.text = std::move(text);
  status.variant = variant;
  status.session = 7;
  status.utterance = 3;
  // Uneven levels from 0.1 to 1.0 give the recording bars visibly different heights. The other
  // kinds carry them too.
  status.levels = {0.1F, 0.45F, 0.9F, 0.6F, 0.3F, 1.0F, 0.2F};
  return status;
}

TEST(HudWindowPictures, EveryPillIsWrittenAsPresented) {
  static testdata::FontFolders folders;
  testdata::install_every_debian_font(folders);
  NullLogSink log;
  register_system_controls();
  ASSERT_TRUE(register_class(WindowClass{"HudWindowPicturesHost", {}, 0}));
  const std::filesystem::path dir = std::filesystem::path(TAVN_PICTURES_DIR) / "hud-window";
  std::filesystem::create_directories(dir);
  // Time now moves only when the test advances it, so each picture is taken at an exact point of
  // its animation.
  use_manual_window_clock(5000);

  // The two voice pills are given no text, while the notices and language pills show the text
  // passed here. The last shot uses variant 1, the Latin form of the language pill.
  const Shot shots[] = {
      {"recording", status_of(kHudRecordingKind, "")},
      {"finishing", status_of(kHudFinishingKind, "")},
      {"notice-zh", status_of(kHudNoticeKind, "已切换到简体中文")},
      {"notice-ug", status_of(kHudNoticeKind, "ئۇيغۇرچە كىرگۈزۈش")},
      {"language-zh", status_of(kHudLanguageKind, "中文")},
      {"language-mvf", status_of(kHudLanguageKind, "ᠮᠣᠩᠭᠣᠯ ᠪᠢᠴᠢᠭ")},
      {"language-latin", status_of(kHudLanguageKind, "英文 ABC", 1)},
  };
  int written = 0;
  for (const bool dark : {false, true}) {
    for (const std::uint32_t dpi : {96U, 144U}) {
      for (const Shot& shot : shots) {
        // Each shot gets its own host, settings and UI state, so no earlier pill is left to fade
        // from and the enter animation starts afresh.
        CreateWindowParams params;
        params.ex_style = kWsExNoActivate | kWsExLayered | kWsExToolWindow | kWsExTopmost;
        params.class_name = "HudWindowPicturesHost";
        params.style = kWsPopup;
        const WindowHandle host = *create_window_ex(params);
        auto ui = std::make_shared<UiHandle>();
        auto settings = std::make_shared<Settings>();
        settings->theme = dark ? ThemeMode::Dark : ThemeMode::Light;
        settings->ui_language = UiLanguage::Zh;
        **ui->settings_copy.lock() = settings;
        UiState state;
        state.host = host;
        state.ui = ui;
        state.fonts = std::make_unique<FontStore>(folders.store(log));
        // The caret height grows with the DPI: 20 at 96 and 20 * 144 / 96 = 30 at 144. Multiplying
        // before dividing keeps the integer result exact.
        const HudAnchor anchor{200, 300, 20 * static_cast<std::int32_t>(dpi) / 96, dpi};
        // The first update starts the enter animation. The clock then passes its 160 ms end, and
        // the second update presents the settled pill.
        ASSERT_TRUE(update_hud(state, shot.status, anchor, false));
        advance_window_clock(200);
        ASSERT_TRUE(update_hud(state, shot.status, anchor, false));
        // Gives names such as "recording-dark-144", so no combination overwrites another.
        const std::string base = std::string(shot.name) + "-" + (dark ? "dark" : "light") + "-" + std::to_string(dpi);
        ASSERT_TRUE(write_window_frame_png(host, (dir / (base + ".png")).string()).has_value()) << base;
        ++written;
        if (shot.status.kind == kHudRecordingKind) {
          // r = 0.5 lies a little before 29 ms into the 140 ms change.
          ASSERT_TRUE(update_hud(state, status_of(kHudFinishingKind, ""), anchor, false));
          advance_window_clock(29);
          ASSERT_TRUE(update_hud(state, status_of(kHudFinishingKind, ""), anchor, false));
          ASSERT_TRUE(write_window_frame_png(host, (dir / ("crossfade-" + base + ".png")).string()).has_value());
        }
        (void)destroy_window(host);
      }
    }
  }
  // 7 shots times 2 themes times 2 DPIs. The four cross-fade pictures are written besides these
  // and are not counted.
  EXPECT_EQ(written, 28);
  // The clock is shared by the whole process, so the real one is put back for later tests.
  use_steady_window_clock();
  (void)unregister_class("HudWindowPicturesHost");
}

}  // namespace
}  // namespace tavn
