// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalog_key_families.h"
#include "ime_core/json/json.h"
#include "text_catalog/ui_strings.h"

namespace tavn {
namespace {

// Expands the key family list into full keys and holds the catalog documents to it, first as
// written JSON and then as loaded tables. The key list fixes the order of members for the document
// test; the later tests look texts up in the tables and check chosen rows, the product name and
// the number of {} marks. The document test pairs each document with a language row by index, so
// documents and rows must stay in the same order. Nothing here changes shared state, so the tests
// can run in any order.
std::vector<std::string> expected_keys() {
  std::vector<std::string> keys;
  std::string_view rest = testdata::kCatalogKeyFamilies;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    // The npos case has to be split off first: npos + 1 wraps to 0, and substr(0) would give back
    // the same text without end.
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    if (line.empty()) continue;
    const std::size_t open = line.find('`');
    const std::size_t close = line.find('`', open + 1);
    // Each non-empty line needs a prefix between backticks and then ": " before its names. `a.`:
    // b, c gives the prefix a. and the keys a.b and a.c.
    const std::string prefix(line.substr(open + 1, close - open - 1));
    std::string_view names = line.substr(line.find(": ", close) + 2);
    while (!names.empty()) {
      const std::size_t comma = names.find(", ");
      // For the last name comma is npos, and substr(0, npos) takes all that is left.
      keys.push_back(prefix + std::string(names.substr(0, comma)));
      names = comma == std::string_view::npos ? std::string_view{} : names.substr(comma + 2);
    }
  }
  return keys;
}

TEST(UiCatalogDocuments, EachHoldsTheMetadataThenEveryKeyInOneOrderWrittenOneMemberALine) {
  const std::vector<std::string> keys = expected_keys();
  // Fixing the total catches a family line that the splitting dropped or cut wrongly, which a
  // comparison with an equally short document might not. A key added to the families has to raise
  // it too.
  ASSERT_EQ(keys.size(), 745u);
  struct Language {
    const char* code;
    const char* native;
    bool rtl;
  };
  // Row i is compared with document i, so the order here is part of the check.
  const Language languages[] = {{"zh", "中文", false},        {"en", "English", false},
                                {"bo", "བོད་ཡིག", false},      {"mn_cyrl", "Монгол", false},
                                {"ug", "ئۇيغۇرچە", true},     {"kk_arab", "قازاقشا", true}};
  const auto& documents = ui_catalog_documents();
  // Six documents for six rows also keeps languages[i] inside the array below.
  ASSERT_EQ(documents.size(), 6u);
  for (std::size_t i = 0; i < documents.size(); ++i) {
    const auto& [code, document] = documents[i];
    EXPECT_EQ(code, languages[i].code);
    const auto parsed = parse_json(document);
    ASSERT_TRUE(parsed && parsed->is_object()) << code;
    std::vector<std::string> names;
    // Names are taken in document order, so the comparisons below cover order as well as presence.
    for (const JsonMember& member : parsed->members) names.push_back(member.key);
    // With fewer than four members, begin() + 4 below would step past the end.
    ASSERT_GE(names.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 4),
              (std::vector<std::string>{"_code", "_native", "_rtl", "_generated_by"}));
    EXPECT_EQ(std::vector<std::string>(names.begin() + 4, names.end()), keys) << code;
    EXPECT_EQ(parsed->members[0].value.text, code);
    const UiStringTable& table = load_ui_string_tables().at(std::string(code));
    EXPECT_EQ(table.native, languages[i].native);
    EXPECT_EQ(table.rtl, languages[i].rtl) << code;
    // The four metadata members are not entries, and neither is a member whose value is not text,
    // so equal counts show that each key carries a text.
    EXPECT_EQ(table.entries.size(), keys.size()) << code;
    // Two-space indentation, one member a line, a trailing newline.
    ASSERT_TRUE(document.starts_with("{\n  \"_code\": ")) << code;
    // An assertion rather than an expectation, because the line count below ends only if the last
    // character is a newline.
    ASSERT_TRUE(document.ends_with("\n}\n")) << code;
    std::size_t lines = 0;
    // Each pass counts a line and moves just past its newline; the last one lands on size().
    // Without the trailing newline find would give npos, and npos + 1 starts again at 0.
    for (std::size_t at = 0; at < document.size(); at = document.find('\n', at) + 1) ++lines;
    // The two extra lines are the braces: 4 metadata members and 745 keys make 749, so 751 lines.
    EXPECT_EQ(lines, names.size() + 2) << code;
  }
}

TEST(UiCatalogDocuments, TheTellingRowsReadAsTheyMustInZhAndEn) {
  struct Row {
    const char* key;
    const char* zh;
    const char* en;
  };
  // Texts are compared byte for byte, so full-width brackets, the leading blank of a sentence
  // suffix and the line breaks in the clip template all count.
  const Row rows[] = {
      {"lang.bo", "藏文", "Tibetan"},
      {"lang.mvf", "传统蒙古文", "Traditional Mongolian"},
      {"lang.mn_cyrl", "西里尔蒙古文", "Cyrillic Mongolian"},
      {"lang.ug", "维吾尔文", "Uyghur"},
      {"lang.kk_arab", "哈萨克文", "Kazakh"},
      {"lang.zh", "中文", "Chinese"},
      {"lang.latin", "英文 ABC", "English ABC"},
      {"sec.lang", "语种和键位", "Languages & Layouts"},
      {"item.key.toggle_lang", "中/英文切换", "Native / English toggle"},
      {"item.key.punct", "中英标点切换", "Chinese / English punctuation"},
      {"item.key.emoji", "表情与符号", "Emoji & Symbols"},
      {"item.key.phrases", "常用语面板", "Phrase panel"},
      {"toolbar.voice", "语音输入", "Voice Input"},
      {"toolbar.voice_stop", "结束录音", "Stop"},
      {"toolbar.voice_finishing", "识别中…", "Finishing…"},
      {"toolbar.ocr", "截图识字", "OCR"},
      {"batch_ocr.title", "批量识字", "Batch text recognition"},
      {"item.tr.translate", "翻译", "Translate"},
      {"tray.settings", "设置", "Settings"},
      {"msg.tr.no_target", "请先点回要输入的窗口", "Click back into the window you want to type in"},
      {"msg.ctl.service_down", "输入法服务未运行，切换到 Tavn Type 后自动启动", "The input method service is not running; it starts when you switch to Tavn Type"},
      {"item.status_bar", "浮动状态条", "Floating status bar"},
      {"item.ui_language", "界面语言", "Interface Language"},
      {"choice.ui_language.system", "跟随系统", "Follow system"},
      {"a11y.item_of", "{}(第 {} 项,共 {} 项)", "{} (item {} of {})"},
      {"time.minutes_ago", "{} 分钟前", "{} min ago"},
      {"tr.eta_hm", "约 {} 小时 {} 分", "about {} h {} min"},
      {"msg.update.available", "发现新版本 {}（当前 {}）", "New version {} available (current {})"},
      {"msg.ctl.phrases_overwritten", "(其中 {} 条同码覆盖)", " ({} with the same shortcut were replaced)"},
      {"msg.feedback.clip_template", "收件人:{}\n主题:{}\n\n{}", "To: {}\nSubject: {}\n\n{}"},
      {"tray.tooltip", "Tavn Type 小语种智能输入法", "Tavn Type — smart IME for minority languages"},
      {"tray.exit", "退出 Tavn Type", "Quit Tavn Type"},
      {"msg.switch_lang_hint", "请先把输入法切到 Tavn Type（语言栏 / Win+空格）", "Switch to Tavn Type first (language bar / Win+Space)"},
      {"msg.result_hint", "Enter 上屏 · Esc 关闭", "Enter to insert · Esc to close"},
      {"hud.latin", "英文 ABC", "English ABC"},
      {"msg.hud.latin", "英文", "English"},
      {"ui.ok", "确定", "OK"},
      {"ui.cancel", "取消", "Cancel"},
  };
  const UiTables zh = ui_string_tables(UiLanguage::Zh, 0);
  const UiTables en = ui_string_tables(UiLanguage::En, 0);
  for (const Row& row : rows) {
    // The lookup is in one table with no fallback, so a key missing from en fails here instead of
    // passing with the zh text.
    EXPECT_EQ(lookup_text(*zh.table, row.key), row.zh) << row.key;
    EXPECT_EQ(lookup_text(*en.table, row.key), row.en) << row.key;
  }
}

TEST(UiCatalogDocuments, TheProductIsNamedTavnTypeInEveryLanguage) {
  const char* const keys[] = {"item.help.faq.enable.sub", "item.welcome.step1",  "msg.switch_lang_hint",
                              "tray.exit",                "tray.tooltip",        "app.settings_title",
                              "msg.ctl.service_down",     "msg.feedback.subject", "sheet.login.title",
                              "msg.update.open_failed"};
  for (const auto& [code, table] : load_ui_string_tables()) {
    for (const char* key : keys) {
      const auto text = lookup_text(table, key);
      // Stops the test on a missing key, since the next check dereferences the text.
      ASSERT_TRUE(text) << code << " " << key;
      // Only the presence of the name is asked for; where it stands in the sentence is left to
      // each language.
      EXPECT_NE(text->find("Tavn Type"), std::string_view::npos) << code << " " << key;
    }
  }
}

TEST(UiCatalogDocuments, ALanguageWithoutItsOwnTextShowsZhAndEveryTextKeepsZhsPlaceholders) {
  const UiStrings& strings = load_ui_string_tables();
  const UiStringTable& zh = strings.at("zh");
  // Counts pairs that do not overlap by going on two bytes after each hit: "{}(第 {} 项,共 {} 项)"
  // gives 3. A brace with anything inside is not counted.
  const auto count = [](std::string_view text) {
    std::size_t n = 0;
    for (std::size_t at = text.find("{}"); at != std::string_view::npos; at = text.find("{}", at + 2)) ++n;
    return n;
  };
  for (const auto& [code, table] : strings) {
    // Walks the zh keys, so each table must answer for whatever zh has.
    for (const auto& [key, text] : zh.entries) {
      const auto own = lookup_text(table, key);
      ASSERT_TRUE(own) << code << " " << key;
      // Values are filled in from the left, so a translation with fewer marks would lose a value
      // and one with more would show a bare {}.
      EXPECT_EQ(count(*own), count(text)) << code << " " << key;
    }
  }
  // This is a lookup in the bo table alone: the zh text stands in the bo entries themselves and
  // does not come from a fallback.
  EXPECT_EQ(lookup_text(strings.at("bo"), "tray.settings"), "设置");
}

}  // namespace
}  // namespace tavn
