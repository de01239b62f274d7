// SPDX-License-Identifier: Apache-2.0
// What laying out the settings window costs after every change of page, size, scroll or model:
// one frame of a 20-row page whose skin picker holds the 13 skins, at scale 2 (a 192-DPI screen
// and the page-rendering mode), on a fresh machine's fonts and on a store with no fonts at all.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "font_fixture/font_fixture.h"
#include "gallery/settings_gallery.h"
#include "gfx/font_store.h"
#include "layout/frame_layout.h"
#include "log/log_sink.h"
#include "model/page_model.h"

namespace tavn {
namespace {

using settings_model::PageRow;
using settings_model::RowAction;
using settings_model::RowActionKind;
using settings_model::RowButton;
using settings_model::SettingsPage;
namespace kind = settings_model::row_kind;

// Times layout_frame over a hand-built set of pages, with the font store as the one thing that
// differs between the two benchmarks. Small helpers build the rows, the full page and the page
// list; lay_out_frames makes that list once, before timing starts, then lays out the same frame in
// each pass. Both benchmarks hand over their store by reference, so whatever it keeps from one
// pass is there for the next.
PageRow row(std::string_view id, std::string label, settings_model::RowKind row_kind, std::string sub = {}) {
  return testdata::gallery_row(id, std::move(label), std::move(row_kind), std::move(sub));
}

std::vector<std::string> skin_names() {
  return {"经典", "墨黑", "青瓷", "胭脂", "琥珀", "薄荷", "夜空", "草原", "雪原", "天山", "沙漠", "星空", "极光"};
}

// A typing-and-appearance page of every common control, in Chinese with Mongolian, Tibetan and
// Uyghur texts where the pages have them.
SettingsPage benchmark_page() {
  SettingsPage page;
  page.id = "appearance";
  page.title = "外观与输入";
  page.icon = settings_model::IconKind::Sun;
  auto& rows = page.rows;
  rows.push_back(row("group.look", "界面", kind::Heading{}));
  rows.push_back(row("app_theme", "界面主题", kind::Segmented{{"跟随系统", "浅色", "深色", "高对比"}}));
  rows.push_back(row("skin", "候选窗皮肤", kind::Segmented{skin_names()}));
  rows.push_back(row("backdrop", "界面背景",
                     kind::Segmented{{"无", "草原", "雪原", "天山", "沙漠", "星空", "极光", "薄雾", "亚麻", "潮汐",
                                      "黄昏", "花园"}}));
  rows.push_back(row("win_font_size", "候选字号", kind::Slider{"", 12, 32, 1}));
  rows.push_back(row("panel_corner_radius", "圆角", kind::Slider{"", 0, 16, 1}));
  rows.push_back(row("key_sound_volume", "按键音量", kind::Slider{"%", 10, 100, 5}));
  rows.push_back(row("win_candidate_layout", "候选排列", kind::Segmented{{"横排", "竖排"}}));
  rows.push_back(row("group.input", "输入", kind::Heading{}));
  rows.push_back(row("learning_enabled", "学习我的输入习惯", kind::Toggle{}, "根据你常用的词调整候选顺序"));
  rows.push_back(row("incognito", "隐身模式", kind::Toggle{}));
  rows.push_back(row("space_select_mode", "空格上屏", kind::Dropdown{{"自动", "开", "关"}}));
  // One control that needs Han, Latin, Tibetan, Cyrillic and Arabic-script glyphs, so its options
  // mix scripts within a single row.
  rows.push_back(row("ui_language", "界面语言",
                     kind::Dropdown{{"简体中文", "English", "བོད་ཡིག", "Монгол", "ئۇيغۇرچە", "قازاقشا"}}));
  // Each option is two texts joined by a tab, the second in the language's own script; the first
  // option's is written as escaped code points.
  rows.push_back(row("ux.opt.input_lang", "试用语言",
                     kind::RadioList{{"传统蒙古文\t\u182e\u1823\u1829\u182d\u1823\u182f", "西里尔蒙古文\tМонгол",
                                      "中文\t中文"}}));
  rows.push_back(row("key.toggle_lang", "切换语言", kind::Shortcut{}));
  rows.push_back(row("shortcut.paging.minus_equals", "翻页", kind::KeyCaps{{"-", "="}}));
  rows.push_back(row("zh_punct_ctrl_period", "中英文标点", kind::ToggleKeys{{"Ctrl", "."}}));
  rows.push_back(row("ux.txt.tryout", "试一试", kind::TryOut{}));
  rows.push_back(row("about.licenses", "开源许可与隐私",
                     kind::ButtonsRow{{RowButton{"隐私政策", RowAction(RowActionKind::OpenPrivacy), true},
                                       RowButton{"服务条款", RowAction(RowActionKind::OpenTerms), true}},
                                      false}));
  rows.push_back(row("about.reset", "恢复默认",
                     kind::ButtonBar{{RowButton{"恢复默认设置", RowAction(RowActionKind::ResetDefaults), true}}, true}));
  return page;
}

std::vector<SettingsPage> benchmark_pages() {
  std::vector<SettingsPage> pages;
  // Seven pages with a title and no rows, there to fill the navigation column. They share one id,
  // so the page to lay out is chosen by index.
  for (const char* title : {"欢迎", "输入", "语言与键盘", "语音输入", "翻译", "短语与剪贴板", "云词库"}) {
    SettingsPage nav;
    nav.title = title;
    nav.id = "nav";
    pages.push_back(std::move(nav));
  }
  // Must stay last: lay_out_frames takes the last index as the current page, here 7 of 8 pages.
  pages.push_back(benchmark_page());
  return pages;
}

void lay_out_frames(benchmark::State& state, FontStore& fonts) {
  const std::vector<SettingsPage> pages = benchmark_pages();
  const std::size_t current = pages.size() - 1;
  for (auto _ : state) {
    // 2000 × 1600 at scale 2 covers the same area as 1000 × 800 at scale 1. DoNotOptimize keeps
    // the compiler from dropping a layout whose result is not used.
    benchmark::DoNotOptimize(
        settings_layout::layout_frame(pages, current, 2000.0F, 1600.0F, 0.0F, 2.0F, fonts, 1, false));
  }
}

void BM_LayoutFrameOnMachineFonts(benchmark::State& state) {
  // Static, so the sink outlives the store it is handed to, and repeated calls of this function
  // share one.
  static NullLogSink log;
  // Declared before the store made from it, and so destroyed after it.
  testdata::FontFolders folders;
  testdata::install_every_debian_font(folders);
  FontStore fonts = folders.store(log);
  lay_out_frames(state, fonts);
}
BENCHMARK(BM_LayoutFrameOnMachineFonts)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_LayoutFrameWithoutFonts(benchmark::State& state) {
  static NullLogSink log;
  // Nothing is installed into these folders, so the store made from them has no fonts to offer the
  // layout.
  testdata::FontFolders folders;
  FontStore fonts = folders.store(log);
  lay_out_frames(state, fonts);
}
BENCHMARK(BM_LayoutFrameWithoutFonts)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace tavn
