// SPDX-License-Identifier: Apache-2.0
// Open menus as the window system presented them, drawn with a fresh machine's fonts and written as
// PNGs to be looked at: eight items with a current one and a separator, forty items scrolled to the
// end, at 96 and 144 DPI, light and dark, in Chinese, Uyghur (right to left), Tibetan and
// traditional Mongolian, into <build>/pictures/menu/.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "selection_menu_fixture.h"

namespace tavn {
namespace {

PopupFontStore debian_popup_store() {
  static testdata::FontFolders folders;
  static const bool filled = (testdata::install_every_debian_font(folders), true);
  (void)filled;
  static NullLogSink log;
  return PopupFontStore(new FontStore(folders.store(log)), [](FontStore* store) { delete store; });
}

std::filesystem::path pictures_dir() {
  const std::filesystem::path dir = std::filesystem::path(TAVN_PICTURES_DIR) / "menu";
  std::filesystem::create_directories(dir);
  return dir;
}

const std::vector<std::string> kChinese = {"简体中文", "繁體中文", "English", "全角标点",
                                           "候选词设置", "皮肤与外观", "关于 Tavn Type", "退出"};
const std::vector<std::string> kUyghur = {"ئۇيغۇرچە",        "خەنزۇچە",          "ئىنگلىزچە",
                                          "تىنىش بەلگىسى",    "تاللاش تەڭشىكى",   "تېرە ۋە كۆرۈنۈش",
                                          "Tavn Type ھەققىدە", "چېكىنىش"};
const std::vector<std::string> kTibetan = {"བོད་ཡིག",        "རྒྱ་ཡིག",         "དབྱིན་ཡིག",   "ཡིག་རྟགས།",
                                           "འདེམས་ཚན་སྒྲིག་འགོད", "ཕྱི་ཚུལ།", "Tavn Type སྐོར།", "ཕྱིར་འཐེན།"};
const std::vector<std::string> kMongolian = {"ᠮᠣᠩᠭᠣᠯ ᠪᠢᠴᠢᠭ", "ᠬᠢᠲᠠᠳ ᠪᠢᠴᠢᠭ", "English", "ᠲᠡᠮᠳᠡᠭ",
                                             "ᠰᠣᠩᠭᠣᠯᠲᠠ",     "ᠦᠩᠭᠡ ᠵᠢᠰᠦ",   "Tavn Type", "ᠭᠠᠷᠬᠤ"};

struct Picture {
  const char* name;
  const std::vector<std::string>* labels;
  std::size_t count;  // the labels repeated to this many items
  UiLanguage language;
  ThemeMode theme;
  std::uint32_t dpi;
  bool scrolled;  // forty items on a short work area, scrolled to the end
};
void PrintTo(const Picture& p, std::ostream* os) { *os << p.name; }

float luminance(std::uint32_t argb) {
  const float r = static_cast<float>((argb >> 16) & 0xFF);
  const float g = static_cast<float>((argb >> 8) & 0xFF);
  const float b = static_cast<float>(argb & 0xFF);
  return (0.2126F * r + 0.7152F * g + 0.0722F * b) / 255.0F;
}

class SelectionMenuPictures : public testdata::SelectionMenuTest, public ::testing::WithParamInterface<Picture> {
 protected:
  void SetUp() override {
    SelectionMenuTest::SetUp();
    (void)set_popup_font_store_factory(&debian_popup_store);
  }
};

TEST_P(SelectionMenuPictures, ArePresentedAsPainted) {
  const Picture& p = GetParam();
  const std::int32_t work_height = p.scrolled ? static_cast<std::int32_t>(400 * p.dpi / 96) : 1040;
  ASSERT_TRUE(set_monitors({Monitor{WindowRect{0, 0, 1920, work_height + 40}, WindowRect{0, 0, 1920, work_height},
                                    p.dpi}}));
  settings_.ui_language = p.language;
  settings_.theme = p.theme;
  settings_.skin = Skin::Indigo;
  settings_.app_theme = AppTheme::Indigo;
  std::vector<std::string> labels;
  for (std::size_t i = 0; i < p.count; ++i) labels.push_back((*p.labels)[i % p.labels->size()]);

  const std::filesystem::path file = pictures_dir() / (std::string(p.name) + ".png");
  std::optional<WindowFrame> frame;
  MenuLayout layout;
  float scroll = 0.0F;
  if (p.scrolled) script_.then([] { press_key(kVkEnd); });
  script_.then([] { move_mouse(row_centre(menu().current.value_or(0) + 1)); })
      .then([&] {
        frame = window_frame(menu_window());
        layout = menu().layout;
        scroll = menu().scroll;
        const auto written = write_window_frame_png(menu_window(), file.string());
        EXPECT_TRUE(written) << written.error();
        press_key(kVkEscape);
      });
  const WindowRect anchor = p.language == UiLanguage::Ug ? WindowRect{1300, 40, 1400, 70} : WindowRect{300, 40, 400, 70};
  const std::size_t current = p.scrolled ? 36 : 1;
  EXPECT_EQ(run(labels, current, p.scrolled ? std::nullopt : std::optional<std::size_t>(6), anchor).status,
            MenuStatus::Closed);
  ASSERT_TRUE(frame);
  ASSERT_TRUE(std::filesystem::exists(file));

  const auto m = static_cast<std::uint32_t>(layout.margin);
  EXPECT_EQ(frame->image.width, static_cast<std::uint32_t>(layout.width) + 2 * m);
  EXPECT_EQ(frame->image.height, static_cast<std::uint32_t>(layout.height) + 2 * m);
  if (p.scrolled) {
    EXPECT_GT(scroll, 0.0F);
  }
  // The card's surface in its top padding, away from the corners: dark in the dark theme.
  const std::uint32_t surface = frame->image.words[(m + 2) * frame->image.width + frame->image.width / 2];
  EXPECT_EQ(luminance(surface) < 0.5F, p.theme == ThemeMode::Dark) << std::hex << surface;
  // The check mark of the current row, in the accent: at the card's right for a right-to-left menu.
  const MenuRowBox row = menu_row_box(layout, current, scroll);
  const ToolWindowColors colors = tool_window_palette(
      resolve_skin_palette(Skin::Indigo, p.theme == ThemeMode::Dark), AppTheme::Indigo);
  const auto near_accent = [&](std::uint32_t argb) {
    const auto channel = [&](int shift) { return static_cast<float>((argb >> shift) & 0xFF) / 255.0F; };
    return std::fabs(channel(16) - colors.accent.r) + std::fabs(channel(8) - colors.accent.g) +
               std::fabs(channel(0) - colors.accent.b) <
           0.12F;
  };
  // Accent ink in the check columns at either end of the row (the label, also in the accent,
  // stays between them).
  const float column = std::round(10.0F * layout.scale) + std::round(20.0F * layout.scale);
  const auto ink_between = [&](float left, float right) {
    int inked = 0;
    for (auto y = static_cast<std::uint32_t>(row.y); y < static_cast<std::uint32_t>(row.y + row.height); ++y) {
      for (auto x = static_cast<std::uint32_t>(left); x < static_cast<std::uint32_t>(right); ++x) {
        inked += near_accent(frame->image.words[y * frame->image.width + x]) ? 1 : 0;
      }
    }
    return inked;
  };
  const int left = ink_between(row.x, row.x + column);
  const int right = ink_between(row.x + row.width - column, row.x + row.width);
  if (p.language == UiLanguage::Ug) {
    EXPECT_GT(right, 0);
    EXPECT_EQ(left, 0);
  } else {
    EXPECT_GT(left, 0);
    EXPECT_EQ(right, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, SelectionMenuPictures,
    ::testing::Values(Picture{"zh-light-96", &kChinese, 8, UiLanguage::Zh, ThemeMode::Light, 96, false},
                      Picture{"zh-dark-96", &kChinese, 8, UiLanguage::Zh, ThemeMode::Dark, 96, false},
                      Picture{"zh-light-144", &kChinese, 8, UiLanguage::Zh, ThemeMode::Light, 144, false},
                      Picture{"zh-dark-144", &kChinese, 8, UiLanguage::Zh, ThemeMode::Dark, 144, false},
                      Picture{"zh-40-scrolled-light-96", &kChinese, 40, UiLanguage::Zh, ThemeMode::Light, 96, true},
                      Picture{"zh-40-scrolled-dark-144", &kChinese, 40, UiLanguage::Zh, ThemeMode::Dark, 144, true},
                      Picture{"ug-rtl-light-96", &kUyghur, 8, UiLanguage::Ug, ThemeMode::Light, 96, false},
                      Picture{"ug-rtl-dark-144", &kUyghur, 8, UiLanguage::Ug, ThemeMode::Dark, 144, false},
                      Picture{"bo-light-96", &kTibetan, 8, UiLanguage::Bo, ThemeMode::Light, 96, false},
                      Picture{"bo-dark-144", &kTibetan, 8, UiLanguage::Bo, ThemeMode::Dark, 144, false},
                      Picture{"mvf-light-96", &kMongolian, 8, UiLanguage::Zh, ThemeMode::Light, 96, false},
                      Picture{"mvf-dark-144", &kMongolian, 8, UiLanguage::Zh, ThemeMode::Dark, 144, false}),
    [](const auto& info) {
      std::string name = info.param.name;
      for (char& c : name) c = c == '-' ? '_' : c;
      return name;
    });

}  // namespace
}  // namespace tavn
