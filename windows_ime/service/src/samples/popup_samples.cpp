// SPDX-License-Identifier: Apache-2.0
#include "samples/popup_samples.h"

#include <array>
#include <cmath>

#include <fmt/format.h>

#include "gfx/emoji_panel.h"
#include "gfx/hud_parameters.h"
#include "gfx/menu_metrics.h"
#include "gfx/paint.h"
#include "samples/emoji_frame_sample.h"
#include "text_catalog/ui_strings.h"

namespace tavn {
namespace {

// A PopupRun paints tooltips, menus, the emoji frame and language pills, first in light and then
// in dark. Every picture comes from a replaceable painter and goes through write_popup_sample,
// which saves it and adds its report line. The first failure stops the run and only its text is
// returned: the collected lines are lost, but files already written stay in the folder.
constexpr std::string_view kTooltipText = "表情 (Ctrl+Shift+E)";
constexpr std::string_view kWrapTooltipText =
    "ᠮᠣᠩᠭᠣᠯ ᠪᠢᠴᠢᠭ བོད་ཡིག ئۇيغۇرچە كىرگۈزگۈچ — 切换到下一个语种，按住拖动可移动状态条";

// One language pill; name becomes part of the file name and label is the text drawn.
struct LanguagePill {
  std::string_view name;
  std::string_view label;
  std::uint8_t state = 0;  // 1: the Latin form
};
constexpr std::array<LanguagePill, 4> kLanguagePills{{
    {"chinese", "中文", 0},
    {"mongolian", "传统蒙古文", 0},
    {"english", "英文 ABC", 1},
    {"tibetan", "བོད་ཡིག", 0},
}};

// The separator stands before the last item, "设置".
constexpr unsigned kMenuSeparatorIndex = 7;
// Built on the first call and shared by the later ones. Index 7 is the last of the eight items, so
// kMenuSeparatorIndex has to follow when items are added or removed.
const std::vector<std::string>& menu_items() {
  static const std::vector<std::string> items{"中文",     "བོད་ཡིག", "ᠮᠣᠩᠭᠣᠯ", "Монгол",
                                              "ئۇيغۇرچە", "قازاقشا", "English", "设置"};
  return items;
}

// One run over the caller's folder, store and painters. They are held by reference and must
// outlive the object, and run is meant to be called once, as it gives its lines away.
class PopupRun {
 public:
  // The emoji frame is drawn at 150 %, so the menu's radius is scaled by 1.5 and rounded to a
  // whole pixel: 8 would give 12, and 7 would give 10.5 and then 11.
  PopupRun(const std::filesystem::path& folder, FontStore& store, const PopupSamplePainters& painters)
      : folder_(folder), store_(store), painters_(painters), radius_(std::round(1.5F * menu_spec().radius)) {}

  SampleReport run() {
    for (const std::string_view mode : {"light", "dark"}) {
      if (Result<void> done = one_mode(mode, mode == "dark"); !done) return std::unexpected(done.error());
    }
    // A member is not moved from implicitly on return, so the move avoids copying the lines.
    return std::move(lines_);
  }

 private:
  // The file name may view a temporary string of the caller, which lives until this call returns.
  Result<void> write(std::string_view file_name, const Pixmap& picture, std::string_view description) {
    return write_popup_sample(folder_, lines_, file_name, picture, description);
  }

  // Tool colours and skin palette are resolved once per mode: the emoji frame takes the palette,
  // the other three groups the tool colours.
  Result<void> one_mode(std::string_view mode, bool dark) {
    const ToolWindowColors colors = preview_tool_colors(dark);
    const ThemeColors palette = resolve_skin_palette(Skin::Paper, dark);
    if (Result<void> done = tooltips(mode, colors); !done) return done;
    if (Result<void> done = menus(mode, colors); !done) return done;
    if (Result<void> done = emoji_frame(mode, palette); !done) return done;
    return language_pills(mode, colors);
  }

  Result<void> tooltips(std::string_view mode, const ToolWindowColors& colors) {
    const std::optional<TooltipPaint> single = painters_.tooltip(kTooltipText, colors, 96, store_);
    if (!single) return std::unexpected("气泡渲染失败");
    if (Result<void> done = write(fmt::format("tooltip_{}.png", mode), single->pixmap, "单行提示"); !done) return done;
    // 144 dpi is 1.5 times the base of 96, which is the 150 in the file name; the single-line
    // tooltip above is painted at 96.
    const std::optional<TooltipPaint> wrapped = painters_.tooltip(kWrapTooltipText, colors, 144, store_);
    if (!wrapped) return std::unexpected("气泡渲染失败");
    return write(fmt::format("tooltip_wrap_{}_150.png", mode), wrapped->pixmap, "多文种换行 · 150%");
  }

  // Paints the same items left to right and then right to left, giving menu_light.png and
  // menu_light_rtl.png in light mode.
  Result<void> menus(std::string_view mode, const ToolWindowColors& colors) {
    for (const bool rtl : {false, true}) {
      const MenuLayout layout =
          layout_selection_menu(menu_items(), true, kMenuSeparatorIndex, rtl, 96, 1920.0F, 1040.0F, store_);
      MenuPaintState state;
      // Indexes count from 0, so these are the first and third items that the description names.
      // They differ, so both states show in one picture.
      state.checked_index = 0;
      state.hover_index = 2;
      state.colors = colors;
      const std::optional<Pixmap> picture = painters_.menu(layout, state, store_);
      if (!picture) return std::unexpected("菜单渲染失败");
      const std::string name = fmt::format("menu_{}{}.png", mode, rtl ? "_rtl" : "");
      if (Result<void> done = write(name, *picture, "勾选第一项 · 悬停第三项 · 分隔线"); !done) return done;
    }
    return {};
  }

  Result<void> emoji_frame(std::string_view mode, const ThemeColors& palette) {
    // The size and radius are already in pixels at 150 %, in keeping with the 144 dpi passed last.
    const auto frame =
        painters_.chrome(kEmojiFrameWidth, kEmojiFrameHeight, radius_, palette.bg, palette.border, palette.dark, 144);
    if (!frame) return std::unexpected("外框渲染失败");
    // Both names refer into frame, which has to stay alive until the picture is composed.
    const auto& [chrome, margin] = *frame;
    std::optional<Pixmap> picture = painters_.canvas(chrome.width(), chrome.height());
    if (!picture) return std::unexpected("位图失败");
    // The region and search box are painted before the frame image, which is blended over them and
    // lets them show through its hole. The fill shares the frame's radius and background colour.
    fill_emoji_window_region(*picture, margin, radius_, palette.bg);
    paint_emoji_search_box(*picture, margin, palette);
    draw_pixmap(*picture, 0, 0, chrome, 1.0F, BlendMode::SourceOver);
    return write(fmt::format("emoji_frame_{}_150.png", mode), *picture,
                 "表情窗外框 + 搜索框外圈（窗口区域按 GDI 阶梯边模拟）");
  }

  Result<void> language_pills(std::string_view mode, const ToolWindowColors& colors) {
    for (const LanguagePill& pill : kLanguagePills) {
      HudView view;
      view.text = std::string(pill.label);
      // Seven levels of zero, so the pill is painted without any sound level.
      view.levels.assign(7, 0.0F);
      view.dpi = 192;
      // Only the "english" entry has state 1 and takes the Latin mode; the others take the
      // language mode.
      view.mode = pill.state == 1 ? HudMode::Latin : HudMode::Language;
      set_hud_colors(view, colors);
      const HudFrame frame = painters_.hud(view, store_);
      if (!frame.pixmap) return std::unexpected("语种胶囊渲染失败");
      const std::string name = fmt::format("language_{}_{}.png", pill.name, mode);
      if (Result<void> done = write(name, *frame.pixmap, "语种切换胶囊 · 200%"); !done) return done;
    }
    return {};
  }

  const std::filesystem::path& folder_;
  FontStore& store_;
  const PopupSamplePainters& painters_;
  const float radius_;
  std::vector<std::string> lines_;
};

}  // namespace

// The language pill's painter takes only a view and a store, so the wrapper supplies the remaining
// arguments: the HUD parameters and the Chinese interface texts, looked up at each call.
PopupSamplePainters::PopupSamplePainters()
    : chrome(paint_panel_chrome),
      hud([](const HudView& view, FontStore& store) {
        return paint_hud(view, store, hud_parameters(), ui_string_tables(UiLanguage::Zh));
      }) {}

// The report line is added only after the file is written, so lines never names a picture whose
// writing failed.
Result<void> write_popup_sample(const std::filesystem::path& folder, std::vector<std::string>& lines,
                                std::string_view file_name, const Pixmap& picture, std::string_view description) {
  if (Result<void> written = write_sample_png(folder, file_name, picture); !written) return written;
  lines.push_back(fmt::format("✓ {:<34} {}×{}  {}", file_name, picture.width(), picture.height(), description));
  return {};
}

// The temporary run lasts until its report has been returned, so its references to the arguments
// hold throughout.
SampleReport render_popup_samples(const std::filesystem::path& folder, FontStore& store,
                                  const PopupSamplePainters& painters) {
  return PopupRun(folder, store, painters).run();
}

}  // namespace tavn
