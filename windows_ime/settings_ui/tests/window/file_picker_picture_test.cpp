// SPDX-License-Identifier: Apache-2.0
// The open file picker as a frame draws it over the phrase page, in both languages, both themes
// and at 96 and 144 DPI, written to /tmp/picker-<language>-<theme>-<dpi>.png for a person to look
// at; the frame's pixels show the card, the selected entry and the accent Save button.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "../layout/text_test_fonts.h"
#include "gfx/theme_palette.h"
#include "paint/paint_colors.h"
#include "platform/window_system/frame_png.h"
#include "temp_dir/temp_dir.h"
#include "window/file_picker.h"
#include "window/file_picker_layout.h"
#include "window/page_navigation.h"
#include "window/render_frame.h"

namespace tavn::settings_window {
namespace {

// Renders the settings window with a save picker open, writes each frame as a PNG and compares
// three of its pixels with the palette. Every combination of language, theme and DPI starts from a
// new SettingsWindowState: the phrase page is chosen and laid out, then the picker is opened over
// it and the frame drawn. Frame bytes come blue first, so the pixel and PNG helpers both swap red
// and blue. The sample points are computed from the picker's layout at the same client size and
// scale, so they move with the DPI.
struct Rgb {
  int r, g, b;
};

// Fractions are dropped before the offset is computed, and rows follow each other without padding.
// In a frame 1000 wide, (12.7, 3.2) reads from byte (3 * 1000 + 12) * 4 = 12048. The point must
// lie inside the frame.
Rgb pixel(const FrameImage& frame, float x, float y) {
  const std::size_t at = (static_cast<std::size_t>(y) * frame.width + static_cast<std::size_t>(x)) * 4;
  return {frame.bytes[at + 2], frame.bytes[at + 1], frame.bytes[at]};
}

// The largest difference of the three channels, not their sum: differences of 1, 0 and 2 give 2. A
// limit of 2 therefore holds for each channel alone.
int distance(const Rgb& a, const Color& c) {
  return std::max({std::abs(a.r - color_byte(c.r)), std::abs(a.g - color_byte(c.g)), std::abs(a.b - color_byte(c.b))});
}

void write_png(const FrameImage& frame, const std::string& path) {
  std::vector<std::uint8_t> rgba(frame.bytes.size());
  for (std::size_t i = 0; i + 3 < frame.bytes.size(); i += 4) {
    rgba[i] = frame.bytes[i + 2];
    rgba[i + 1] = frame.bytes[i + 1];
    rgba[i + 2] = frame.bytes[i];
    // Written as opaque whatever the frame holds in its fourth byte.
    rgba[i + 3] = 255;
  }
  const auto png = encode_rgba_png(frame.width, frame.height, rgba);
  // A failed assertion returns from this helper only; the calling test is marked failed but goes
  // on to its pixel checks.
  ASSERT_TRUE(png.has_value()) << png.error();
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png->data()),
                                              static_cast<std::streamsize>(png->size()));
}

FontStore debian_fonts() {
  // Made on the first call and kept until the process ends, so all the window states share one
  // store.
  static auto* const store = new settings_layout::testing_fonts::DebianFontStore;
  return store->folders.store(store->log);
}

TEST(FilePickerPicture, ThePickerOverThePhrasePage) {
  testdata::TempDir dir;
  for (const char* folder : {"Documents", "Backups", "Pictures"}) std::filesystem::create_directories(dir.path() / folder);
  // notes.txt does not match the pattern and .hidden.tsv starts with a dot, so neither is listed.
  for (const char* file : {"TavnType-phrases.tsv", "常用语-旧.tsv", "work phrases.tsv", "notes.txt", ".hidden.tsv"}) {
    std::ofstream(dir.path() / file) << "x";
  }
  for (const UiLanguage language : {UiLanguage::Zh, UiLanguage::En}) {
    for (const bool dark : {false, true}) {
      for (const std::uint32_t dpi : {96U, 144U}) {
        const std::string name = std::string("/tmp/picker-") + (language == UiLanguage::Zh ? "zh" : "en") + "-" +
                                 (dark ? "dark" : "light") + "-" + std::to_string(dpi) + ".png";
        SCOPED_TRACE(name);
        SettingsWindowState state(debian_fonts());
        state.settings.ui_language = language;
        state.settings.onboarding_done = true;
        state.palette = tool_window_palette(resolve_skin_palette(state.settings.skin, dark), state.settings.app_theme);
        state.scale = static_cast<float>(dpi) / 96.0F;
        // The window is 1000 by 720 units at every DPI: at 144 the scale is 1.5 and the frame 1500
        // by 1080 pixels.
        state.client_width = static_cast<std::uint32_t>(1000 * state.scale);
        state.client_height = static_cast<std::uint32_t>(720 * state.scale);
        refresh_page(state);
        // The lookup reads page_models, so it comes after refresh_page, and relayout comes last
        // because it needs the chosen page and the size.
        const auto phrase = std::ranges::find(state.page_models, "phrase", &settings_model::SettingsPage::id);
        if (phrase != state.page_models.end()) state.current_page = static_cast<std::size_t>(phrase - state.page_models.begin());
        relayout(state);

        settings_platform::FileDialogRequest request;
        request.title = localized_text(state_ui_tables(state), "item.phrase.export");
        request.filter_name = "TSV (*.tsv)";
        request.filter_patterns = "*.tsv";
        request.default_extension = "tsv";
        request.folder = dir.path();
        request.file_name = "TavnType-phrases.tsv";
        request.save = true;
        open_file_picker_state(state, request);
        state.file_picker->selected = 3;  // the first file
        const std::optional<FrameImage> frame = render_frame(state);
        ASSERT_TRUE(frame.has_value());
        write_png(*frame, name);

        const FilePickerLayout layout = file_picker_layout(static_cast<float>(state.client_width),
                                                           static_cast<float>(state.client_height), state.scale);
        ASSERT_EQ(state.file_picker->entries.size(), 6U) << "three folders and three .tsv files";
        const settings_layout::Rect& save = layout.accept_button;
        EXPECT_LE(distance(pixel(*frame, save.x + 4, save.y + save.height / 2), settings_paint::accent(state.palette)), 2);
        // The middle of the fourth row, which is entry 3 as the list is not scrolled.
        const float selected_y = layout.list.y + layout.row_height * 3.5F;
        EXPECT_LE(distance(pixel(*frame, layout.list.right() - 12, selected_y), settings_paint::soft_accent_tint(state.palette)),
                  2);
        EXPECT_LE(distance(pixel(*frame, layout.card.x + layout.card.width / 2, layout.card.y + 6),
                           settings_paint::card(state.palette)),
                  2);
      }
    }
  }
}

}  // namespace
}  // namespace tavn::settings_window
