// SPDX-License-Identifier: Apache-2.0
// The translate page as a person sees it, in a window of 1000 × 720 DIP: text mode with a two-line
// result and twelve recents (also with the list scrolled by 100 px), speech mode recording with a
// vertical Mongolian result, and image mode with a picture and a three-page PDF; in Chinese and
// English at 96 and 144 DPI, light and dark, and once right to left in Uyghur. Written to the
// build tree's settings-pages folder as translate_<state>_<language>_<dpi>_<mode>.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "gfx/text_draw.h"
#include "layout/frame_layout.h"
#include "layout/translation/translation_page_layout.h"
#include "model/page_data.h"
#include "model/translate_page.h"
#include "page_pictures_fixture.h"
#include "paint/frame_image.h"
#include "paint/paint_calls.h"
#include "text_catalog/ui_strings.h"

namespace tavn::settings_paint {
namespace {

using settings_model::PageData;
using settings_model::RowValue;
using settings_model::SettingsPage;

// Entries in every script the page translates between; the Mongolian ones stand vertically.
std::vector<Recent> twelve_recents() {
  return {{"你好", "ᠰᠠᠶᠢᠨ ᠪᠠᠶᠢᠨ᠎ᠠ ᠤᠤ"},
          {"Good morning", "早上好"},
          {"Сайн байна уу", "Hello"},
          {"谢谢   您的\n帮助", "Thank you for your help"},
          {"ᠮᠣᠩᠭᠣᠯ ᠬᠡᠯᠡ", "蒙古语"},
          {"Как дела?", "How are you?"},
          {"明天见", ""},
          {"The meeting moved to three o'clock in the afternoon", "会议改到下午三点"},
          {"Баярлалаа", "谢谢"},
          {"天气很好", "The weather is nice"},
          {"ᠪᠠᠶᠠᠷᠯᠠᠯ᠎ᠠ", "Thank you"},
          {"Where is the station?", "Вокзал хаана байна вэ?"}};
}

PageData text_mode() {
  PageData data;
  data.translate_input_present = true;
  data.translate_lines = {"Hello, world.", "The weather is nice today."};
  data.translate_engine = "cloud";
  data.translate_recents = twelve_recents();
  return data;
}

PageData speech_recording() {
  PageData data;
  data.translate_mode = 1;
  data.translate_recording = true;
  data.translate_lines = {"ᠰᠠᠶᠢᠨ ᠪᠠᠶᠢᠨ᠎ᠠ ᠤᠤ", "ᠮᠣᠩᠭᠣᠯ ᠬᠡᠯᠡ"};
  data.translate_vertical = true;
  data.translate_engine = "local";
  data.translate_recents = twelve_recents();
  return data;
}

PageData image_with_pdf() {
  PageData data;
  data.translate_mode = 2;
  data.translate_input_present = true;
  data.pdf_page = 1;
  data.pdf_page_count = 3;
  data.pdf_state = 1;
  data.translate_lines = {"Chapter two: the grassland in spring."};
  data.translate_engine = "cloud";
  data.translate_recents = twelve_recents();
  return data;
}

// What the window shows for the page's rows: the mode and the languages chosen, the input's text.
std::vector<RowValue> translate_values(const SettingsPage& page, std::uint8_t mode, const std::string& input) {
  std::vector<RowValue> values;
  for (const settings_model::PageRow& row : page.rows) {
    if (row.id == "ux.opt.translate_mode") {
      values.push_back(RowValue::choice(mode));
    } else if (row.id == "ux.opt.tr_src") {
      values.push_back(RowValue::choice(mode == 1 ? 1 : 0));
    } else if (row.id == "ux.opt.tr_dst") {
      values.push_back(RowValue::choice(mode == 1 ? 2 : 4));
    } else if (row.id == "ux.txt.tr_input") {
      values.push_back(RowValue::text(input));
    } else {
      values.push_back(RowValue::none());
    }
  }
  return values;
}

class TranslatePagePngs : public testing::PagePictures {
 protected:
  // A scanned page: paper with a heading and lines of text.
  static std::shared_ptr<const Pixmap> scanned_page() {
    auto page = Pixmap::create(480, 640);
    EXPECT_TRUE(page.has_value());
    std::ranges::fill(page->words(), pack_pixel(Rgba8{246, 241, 228, 255}));
    const Color ink{0.15F, 0.13F, 0.1F, 1.0F};
    draw_text_line(*page, fonts(), "第二章 春天的草原", 40, 80, 30, ink, BaseDirection::Automatic, 2);
    for (int line = 0; line < 14; ++line) {
      draw_text_line(*page, fonts(), "草原上的风吹过，牧民赶着羊群回家。", 40, 140.0F + 34.0F * line, 20, ink,
                     BaseDirection::Automatic, 0);
    }
    return std::make_shared<const Pixmap>(std::move(*page));
  }

  static void write_translate(const PageData& data, const std::string& state, UiLanguage language, int dpi,
                              bool dark, float inner_scroll, const std::shared_ptr<const Pixmap>& image,
                              const std::string& input) {
    set_process_ui_language(language);
    const UiTables strings = ui_string_tables(language);
    const std::vector<SettingsPage> pages = {settings_model::build_translate_page(strings, data)};
    const std::vector<RowValue> values = translate_values(pages[0], data.translate_mode, input);
    const float scale = static_cast<float>(dpi) / 96.0F;
    FrameImageRequest request{pages, 0, values, static_cast<std::uint32_t>(std::round(1000.0F * scale)),
                              static_cast<std::uint32_t>(std::round(720.0F * scale)), 0.0F, scale, 0,
                              strings.table->rtl, inner_scroll, image};
    PaintCallRecorder recorder;
    auto picture = render_frame_image(request, colours(dark), fonts());
    set_process_ui_language(UiLanguage::System);
    ASSERT_TRUE(picture.has_value());
    const std::string code = std::string(language == UiLanguage::Zh ? "zh" : language == UiLanguage::En ? "en" : "ug");
    const std::string name = "translate_" + state + "_" + code + "_" + std::to_string(dpi) + "_" +
                             (dark ? "dark" : "light") + ".png";
    EXPECT_GT(drawn_pixels(*picture, static_cast<std::uint32_t>(300 * scale)), 1000U) << name;
    // The translation painter drew the page, with the list's thumb since twelve entries overflow it.
    std::size_t thumbs = 0;
    for (const PaintCall& call : recorder.calls()) thumbs += call.routine == "translation_scroll_thumb" ? 1 : 0;
    EXPECT_EQ(thumbs, 1U) << name;
    write(*picture, name);
  }
};

TEST_F(TranslatePagePngs, TextSpeechAndImageModes) {
  const auto image = scanned_page();
  for (const UiLanguage language : {UiLanguage::Zh, UiLanguage::En}) {
    for (const int dpi : {96, 144}) {
      for (const bool dark : {false, true}) {
        const float scale = static_cast<float>(dpi) / 96.0F;
        write_translate(text_mode(), "text", language, dpi, dark, 0.0F, nullptr, "你好，世界。今天天气很好。");
        write_translate(text_mode(), "text_scrolled", language, dpi, dark, 100.0F * scale, nullptr,
                        "你好，世界。今天天气很好。");
        write_translate(speech_recording(), "speech", language, dpi, dark, 0.0F, nullptr, "");
        write_translate(image_with_pdf(), "image", language, dpi, dark, 0.0F, image, "第二章 春天的草原");
      }
    }
  }
  write_translate(text_mode(), "text", UiLanguage::Ug, 96, false, 0.0F, nullptr, "");
}

}  // namespace
}  // namespace tavn::settings_paint
