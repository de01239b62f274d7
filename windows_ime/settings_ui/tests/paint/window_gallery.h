// SPDX-License-Identifier: Apache-2.0
#pragma once
// The gallery page: one row of every kind, each with a value that shows its control.
#include "window_painter_fixture.h"

namespace tavn::settings_paint::window_tests {

// "Mongolian" in the traditional script, Tibetan "Tibetan" and Uyghur "Uyghur".
inline constexpr const char* kMongolian = "\u182E\u1823\u1829\u182D\u1823\u182F";
inline constexpr const char* kTibetan = "\u0F56\u0F7C\u0F51\u0F0B\u0F61\u0F72\u0F42";
inline constexpr const char* kUyghur = "\u0626\u06C7\u064A\u063A\u06C7\u0631\u0686\u06D5";

// Row ids are the same in both languages, so Gallery::index_of works whichever one is chosen; only
// the texts that go through `t` change.
inline Gallery make_gallery(bool chinese = false) {
  auto t = [chinese](const char* en, const char* zh) { return std::string(chinese ? zh : en); };
  Gallery g;
  g.page = make_page("gallery", t("Every row", "所有行"));
  // Every row goes in through here together with its value, which keeps page.rows and values the
  // same length and in the same order. Pushing to either one directly would shift the values of
  // all later rows.
  auto add = [&g](PageRow row, RowValue value = RowValue::none()) {
    g.page.rows.push_back(std::move(row));
    g.values.push_back(std::move(value));
  };
  auto button = [](std::string label, RowActionKind kind, bool enabled = true) {
    return settings_model::RowButton{std::move(label), RowAction(kind), enabled};
  };

  // Rows that need more than a kind and a label are built as a named variable first, changed, and
  // then moved into the page; the variable is not used after that.
  PageRow on = make_row("toggle.on", kinds::Toggle{}, t("Switch that is on", "已打开的开关"));
  on.icon = IconKind::Keyboard;
  on.sub = t("With a secondary line", "带说明的一行");
  add(std::move(on), RowValue::toggle(true));
  // Disabled while its value is on, so the two states are seen together.
  PageRow disabled = make_row("toggle.disabled", kinds::Toggle{}, t("Disabled switch", "停用的开关"));
  disabled.enabled = false;
  add(std::move(disabled), RowValue::toggle(true));
  PageRow moving = make_row("toggle.moving", kinds::Toggle{}, t("Movable row", "可移动的行"));
  moving.reorder = true;
  moving.tip = "tip";
  add(std::move(moving), RowValue::toggle(false));
  // Choices count from 0, so the middle segment, "Two", is the chosen one.
  add(make_row("segmented", kinds::Segmented{{t("One", "一"), t("Two", "二"), t("Three", "三")}},
               t("Segments", "分段")),
      RowValue::choice(1));
  add(make_row("dropdown", kinds::Dropdown{{t("Alpha", "甲"), kMongolian, kTibetan}}, t("Choice", "选择")),
      RowValue::choice(0));
  // A tab splits an option into two texts, here a language's English name and its name in its own
  // script. The last option has no tab, so a label with a single text is covered as well.
  add(make_row("radio.list",
               kinds::RadioList{{std::string("English\tEnglish"), std::string("Mongolian\t") + kMongolian,
                                 std::string("Uyghur\t") + kUyghur, t("Plain", "普通")}},
               ""),
      RowValue::choice(1));
  // Two shortcut rows, one holding "Off" and one a real key combination.
  add(make_row("key.emoji", kinds::Shortcut{}, t("Emoji panel", "表情面板")), RowValue::text("Off"));
  add(make_row("key.voice", kinds::Shortcut{}, t("Voice input", "语音输入")), RowValue::text("Ctrl+Alt+K"));
  add(make_row("caps", kinds::KeyCaps{{"Ctrl", "Shift"}}, t("Keys", "按键")));
  add(make_row("toggle.keys", kinds::ToggleKeys{{"Caps"}}, t("Caps Lock switches", "大写锁定切换")),
      RowValue::toggle(true));
  add(make_row("feedback", kinds::Feedback{}, t("Send feedback", "发送反馈")));
  // The value of 40 lies between the 0 and 100 given to the slider and is a multiple of its 5.
  add(make_row("volume", kinds::Slider{"%", 0, 100, 5}, t("Key sound volume", "按键音量")), RowValue::number(40));
  // The value is a bit mask: 0b101 has bits 0 and 2 set and bit 1 clear, so both set and clear
  // bits occur in one row.
  add(make_row("mask", kinds::MaskChecks{{t("Letters", "字母"), t("Digits", "数字"), t("Marks", "标点")}},
               t("Pick any", "任选")),
      RowValue::number(0b101));
  add(make_row("button", kinds::Button{RowAction(RowActionKind::ResetDefaults)}, t("Reset everything", "全部重置")));
  // The five entries differ in their last number, 0 to 4, so each of these values appears once.
  add(make_row("pack",
               kinds::WordPack{"zh", "pack", "Pack",
                               {{t("In use", "使用中"), true, 0},
                                {t("Unused", "未使用"), true, 1},
                                {t("Download", "下载"), true, 2},
                                {t("Off", "关"), true, 3},
                                {t("Remove", "删除"), true, 4}}},
               t("Word pack", "词库")));
  PageRow field = make_row("field", kinds::TextField{}, t("Name", "名称"));
  field.hint = t("Type a name", "输入名称");
  // The text is empty, so the row has a hint and nothing typed; the other rows with a hint follow
  // the same pattern.
  add(std::move(field), RowValue::text(""));
  PageRow field_button = make_row(
      "field.button", kinds::TextFieldButton{t("Send", "发送"), RowAction(RowActionKind::SendSmsCode), true, "send"},
      t("Code", "验证码"));
  field_button.hint = t("Six digits", "六位数字");
  add(std::move(field_button), RowValue::text(""));
  add(make_row("expander", kinds::Expander{true}, t("Open section", "展开的部分")));
  add(make_row("notice", kinds::Notice{{t("Something to know", "须知"), t("And a detail", "以及细节")}, 2},
               ""));
  add(make_row("tags", kinds::TagList{{{"zh", 1}, {"en", 2}, {"bo", 3}, {"ug", 7}}, t("Ready", "就绪")},
               t("Languages", "语言")),
      RowValue::toggle(true));
  // The fraction is part of the row's kind, so the row needs no value of its own.
  add(make_row("progress", kinds::Progress{t("Downloading", "下载中"), 0.4F}, t("Progress", "进度")));
  PageRow area = make_row("area", kinds::TextArea{}, t("Notes", "备注"));
  area.hint = t("Write here", "在此书写");
  add(std::move(area), RowValue::text(""));
  add(make_row("block", kinds::TextBlock{{t("A long text that the block wraps.", "一段由文本块换行的长文字。")}, false},
               ""));
  // One enabled and one disabled button side by side; Delete is the only button made here with
  // enabled set to false.
  add(make_row("list.item",
               kinds::ListItem{{button(t("Edit", "编辑"), RowActionKind::RefreshSync),
                                button(t("Delete", "删除"), RowActionKind::RefreshSync, false)}},
               t("List entry", "列表项")));
  // The row has buttons and a switch, and the toggle value belongs to the switch.
  add(make_row("buttons.row",
               kinds::ButtonsRow{{button(t("Add", "添加"), RowActionKind::AddPhrase),
                                  button(t("Other", "其他"), RowActionKind::RefreshSync)},
                                 true},
               t("Buttons and a switch", "按钮和开关")),
      RowValue::toggle(true));
  add(make_row("radio", kinds::Radio{}, t("Only this", "仅此项")), RowValue::toggle(true));
  add(make_row("value.text", kinds::ValueText{"1.2.3"}, t("Version", "版本")));
  PageRow try_out = make_row("try.out", kinds::TryOut{}, t("Try it", "试一试"));
  try_out.hint = t("Type to try", "输入试试");
  try_out.icon = IconKind::Keyboard;
  add(std::move(try_out), RowValue::text(""));
  add(make_row("heading", kinds::Heading{}, t("Pickers", "选择器")));
  // This row and the next two are Segmented like the row "segmented" above, and differ from it by
  // their ids. Code that picks a control by id needs these exact ones. The theme names skip `t`
  // and stay English in both languages.
  add(make_row("app_theme", kinds::Segmented{{"Minimal", "Paper", "Indigo", "Pine"}}, ""), RowValue::choice(2));
  std::vector<std::string> backdrops;
  // The loop includes 12, which makes 13 labels, B0 to B12. Choice 10 below is therefore "B10",
  // and choice 3 in the skin row is "B3".
  for (int i = 0; i <= 12; ++i) backdrops.push_back("B" + std::to_string(i));
  add(make_row("backdrop", kinds::Segmented{backdrops}, ""), RowValue::choice(10));
  add(make_row("skin", kinds::Segmented{backdrops}, ""), RowValue::choice(3));
  add(make_row("tabs", kinds::Tabs{{t("First", "第一"), t("Second", "第二")}}, ""), RowValue::choice(1));
  // The second label is Mongolian in both languages, so a button with vertical script is always on
  // the page.
  add(make_row("bar", kinds::ButtonBar{{button(t("Import", "导入"), RowActionKind::ImportPhrases),
                                        button(kMongolian, RowActionKind::ExportPhrases)}},
               ""));
  // A single row of two keys, enough to give the preview something to draw.
  add(make_row("keyboard", kinds::KeyboardPreview{{{0.0F, {{"q", "Q", "Q"}, {"w", "W", "W"}}}}}, ""));
  add(make_row("preview", kinds::CandidatePreview{}, ""));
  // The same kind as the row "button", under an id of its own.
  add(make_row("account.login", kinds::Button{RowAction(RowActionKind::SignIn)}, t("Sign in", "登录")));
  // A button bar again, but with a label, which the row "bar" leaves empty.
  add(make_row("offline.tools",
               kinds::ButtonBar{{button(t("Choose files", "选择文件"), RowActionKind::ChooseBatchOcrFiles)}},
               t("Drop files here", "把文件拖到这里")));
  return g;
}

}  // namespace tavn::settings_paint::window_tests
