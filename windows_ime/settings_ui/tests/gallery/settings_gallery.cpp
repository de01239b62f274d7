// SPDX-License-Identifier: Apache-2.0
#include "gallery/settings_gallery.h"

#include <string>
#include <utility>

namespace tavn::testdata {
namespace {

using settings_model::IconKind;
using settings_model::PackButton;
using settings_model::PageRow;
using settings_model::PreviewKey;
using settings_model::PreviewKeyRow;
using settings_model::RowAction;
using settings_model::RowActionKind;
using settings_model::RowButton;
using settings_model::RowTag;
using settings_model::RowValue;
using settings_model::SettingsPage;
using settings_model::SheetKind;
namespace kind = settings_model::row_kind;

// The texts of one interface language, by what they name.
struct Words {
  // The three tables below fill this struct by position. The braced navigation list closes each
  // table, so a text too many or too few puts that list on the wrong field and the table does not
  // compile. Two texts in swapped order do compile, and then show up under the wrong rows, so a
  // new field has to go to the same place in the struct and in all three tables.
  const char* title;
  const char* toggle;
  const char* toggle_sub;
  const char* layout;
  const char* horizontal;
  const char* vertical;
  const char* language;
  const char* shortcut;
  const char* shortcut_off;
  const char* paging;
  const char* punct;
  const char* heading;
  const char* feedback;
  const char* volume;
  const char* fuzzy;
  const char* copy;
  const char* download;
  const char* device;
  const char* device_hint;
  const char* app;
  const char* add;
  const char* note;
  const char* faq;
  const char* faq_answer;
  const char* keyboard;
  const char* notice;
  const char* notice_detail;
  const char* sync;
  const char* progress;
  const char* input;
  const char* input_hint;
  const char* result;
  const char* preview;
  const char* phrase;
  const char* remove;
  const char* update;
  const char* check;
  const char* import;
  // The underscore is needed because export is a C++ keyword, while import may still name a field.
  const char* export_;
  const char* tip;
  const char* encoding;
  const char* phrases;
  const char* clipboard;
  const char* languages;
  const char* tryout;
  const char* tryout_hint;
  const char* theme;
  const char* backdrop;
  // The length 5 is repeated in settings_gallery, in its icon list and its loop bound, so a sixth
  // entry means changing all of them together with the three tables.
  const char* navigation[5];
};

// This table doubles as the fallback of words_of.
constexpr Words kChinese = {
    "控件一览", "学习我的输入习惯", "根据你常用的词调整候选顺序", "候选排列", "横排", "竖排", "界面语言",
    "切换语言", "繁简切换", "翻页", "中英文标点", "分组标题", "意见反馈", "按键音量", "模糊拼音", "复制",
    "下载", "设备名称", "给这台电脑起个名字", "英文程序", "添加", "输入法会记住你的选择。", "如何切换输入法？",
    "按 Win+空格 在输入法之间切换。", "键盘布局预览", "词库需要更新", "新版本已可下载", "同步状态", "正在下载词库",
    "翻译输入", "在这里输入要翻译的文字", "识别结果", "候选窗预览", "我的邮箱", "删除", "自动检查更新",
    "检查更新", "导入", "导出", "短语可以用快捷编码输入", "Unicode 编码", "短语", "剪贴板", "界面语言数",
    "试一试", "在这里试打几个字", "界面主题", "界面背景",
    {"欢迎", "输入", "语言与键盘", "外观", "关于"},
};

constexpr Words kEnglish = {
    "Control gallery", "Learn from my typing", "Reorders candidates by the words you use", "Candidate layout",
    "Horizontal", "Vertical", "Interface language", "Switch language", "Traditional Chinese", "Page keys",
    "Chinese punctuation", "Group heading", "Send feedback", "Key sound volume", "Fuzzy Pinyin", "Copy",
    "Download", "Device name", "Name this computer", "English apps", "Add", "Tavn Type remembers your choice.",
    "How do I switch input methods?", "Press Win+Space to switch between input methods.", "Keyboard layout preview",
    "The lexicon needs an update", "A new version is ready to download", "Sync status", "Downloading word pack",
    "Text to translate", "Type the text to translate here", "Recognised text", "Candidate window preview",
    "My e-mail", "Delete", "Check for updates automatically", "Check now", "Import", "Export",
    "Phrases can be typed by their shortcut", "Unicode encoding", "Phrases", "Clipboard", "Interface languages",
    "Try it", "Type a few words here", "App theme", "Backdrop",
    {"Welcome", "Typing", "Languages & Layouts", "Appearance", "Updates & Feedback"},
};

constexpr Words kUyghur = {
    "كونتروللار", "كىرگۈزۈشۈمدىن ئۆگەن", "كۆپ ئىشلىتىدىغان سۆزلەرگە قاراپ تەرتىپلەيدۇ", "تاللاش تىزىقى",
    "توغرىسىغا", "تىكىسىگە", "كۆرۈنمە يۈز تىلى", "تىل ئالماشتۇرۇش", "مۇرەككەپ خەنزۇچە", "بەت ئالماشتۇرۇش",
    "خەنزۇچە تىنىش بەلگىسى", "گۇرۇپپا ماۋزۇسى", "پىكىر يوللاش", "كۇنۇپكا ئاۋازى", "تۇتۇق پىنيىن", "كۆچۈرۈش",
    "چۈشۈرۈش", "ئۈسكۈنە ئىسمى", "بۇ كومپيۇتېرغا ئىسىم قويۇڭ", "ئىنگلىزچە پروگراممىلار", "قوشۇش",
    "كىرگۈزگۈچ تاللىشىڭىزنى ئەستە ساقلايدۇ.", "قانداق ئالماشتۇرىمەن؟", "Win+Space نى بېسىڭ.",
    "كۇنۇپكا تاختىسى", "سۆزلۈكنى يېڭىلاش كېرەك", "يېڭى نەشرى بار", "ماسقەدەملەش", "چۈشۈرۈۋاتىدۇ",
    "تەرجىمە", "تەرجىمە قىلىدىغان تېكىستنى كىرگۈزۈڭ", "تونۇش نەتىجىسى", "تاللاش كۆزنىكى", "ئېلخېتىم", "ئۆچۈرۈش",
    "ئاپتوماتىك تەكشۈرۈش", "تەكشۈرۈش", "ئەكىرىش", "چىقىرىش", "قىسقا كود بىلەن كىرگۈزگىلى بولىدۇ",
    "Unicode كودلاش", "ئىبارىلەر", "چاپلاش تاختىسى", "تىللار", "سىناپ بېقىڭ", "بۇ يەردە سىناڭ", "ئۇسلۇب",
    "تەگلىك",
    {"مەرھابا", "كىرگۈزۈش", "تىللار", "كۆرۈنۈش", "ھەققىدە"},
};

// The match is exact: "en" gives English, but "EN" or "en-US" falls through to Chinese, as does an
// empty string. The tables live as long as the program, so the returned reference stays valid for
// the caller.
const Words& words_of(std::string_view language) {
  if (language == "en") return kEnglish;
  if (language == "ug") return kUyghur;
  return kChinese;
}

// Traditional Mongolian: "mongγol" and "sayin".
constexpr const char* kMongolian = "\u182e\u1823\u1829\u182d\u1823\u182f";
// The first word has five letters, then comes an ordinary space, then the six letters of
// kMongolian again.
constexpr const char* kMongolianText = "\u1830\u1820\u1836\u1822\u1828 \u182e\u1823\u1829\u182d\u1823\u182f";
// Four syllables with U+0F0B between them and U+0F0D at the end. The string has no space at all,
// and it contains vowel signs and a subjoined letter (U+0FB2) that attach to the letter before
// them.
constexpr const char* kTibetan = "\u0f56\u0f40\u0fb2\u0f0b\u0f64\u0f72\u0f66\u0f0b\u0f56\u0f51\u0f7a\u0f0b\u0f63\u0f7a\u0f42\u0f66\u0f0d";

// A short name for gallery_row within this file. The parameter is called row_kind because kind is
// the namespace alias up here.
PageRow row(std::string_view id, std::string label, settings_model::RowKind row_kind, std::string sub = {}) {
  return gallery_row(id, std::move(label), std::move(row_kind), std::move(sub));
}

RowButton button(const char* label, RowAction action) { return RowButton{label, action, true}; }

// Builds rows of 10, 9, 7 and 1 keys. The lambda turns pairs into keys whose third text is empty;
// the last row is written out by hand because its key is the other way round, with only the third
// text set. The first key repeats its Mongolian letter as the shift text, where the other letter
// keys pair theirs with a Latin capital.
std::vector<PreviewKeyRow> preview_keys() {
  auto keys = [](std::initializer_list<std::pair<const char*, const char*>> letters) {
    std::vector<PreviewKey> row;
    for (const auto& [base, shift] : letters) row.push_back(PreviewKey{base, shift, ""});
    return row;
  };
  return {
      PreviewKeyRow{0.0F, keys({{"\u182b", "\u182b"}, {"\u1838", "W"}, {"\u1821", "E"}, {"\u1837", "R"},
                                {"\u1832", "T"}, {"\u1836", "Y"}, {"\u1824", "U"}, {"\u1822", "I"},
                                {"\u1823", "O"}, {"\u182b", "P"}})},
      PreviewKeyRow{0.25F, keys({{"\u1820", "A"}, {"\u1830", "S"}, {"\u1833", "D"}, {"\u1839", "F"},
                                 {"\u182d", "G"}, {"\u182c", "H"}, {"\u1835", "J"}, {"\u183a", "K"},
                                 {"\u182f", "L"}})},
      PreviewKeyRow{0.75F, keys({{"\u183d", "Z"}, {"\u1831", "X"}, {"\u1834", "C"}, {"\u1826", "V"},
                                 {"\u182a", "B"}, {"\u1828", "N"}, {"\u182e", "M"}})},
      PreviewKeyRow{3.0F, {PreviewKey{"", "", "Space"}}},
  };
}

}  // namespace

// Starts from a default PageRow and sets four fields, so a caller that needs a tip, a hint, an
// icon or a flag sets it on the returned row before adding it. The parameter kind hides the
// namespace alias of the same name inside this body.
PageRow gallery_row(std::string_view id, std::string label, settings_model::RowKind kind, std::string sub) {
  PageRow made;
  made.id = id;
  made.label = std::move(label);
  made.sub = std::move(sub);
  made.kind = std::move(kind);
  return made;
}

// Five navigation pages without rows go in first, then the gallery page is filled through the add
// lambda and appended last. The language decides the labels, while several option lists and values
// are fixed texts that stay the same in all three languages.
SettingsGallery settings_gallery(std::string_view language) {
  const Words& w = words_of(language);
  SettingsGallery gallery;
  // Paired by index with the navigation texts: entry 0 gets Sparkle, entry 4 gets Info.
  const IconKind nav_icons[] = {IconKind::Sparkle, IconKind::Keyboard, IconKind::Globe, IconKind::Sun, IconKind::Info};
  for (std::size_t i = 0; i < 5; ++i) {
    SettingsPage nav;
    nav.title = w.navigation[i];
    // All five share this id, so an entry can be told from its neighbours by position or title but
    // not by id.
    nav.id = "nav";
    nav.icon = nav_icons[i];
    gallery.pages.push_back(std::move(nav));
  }

  SettingsPage page;
  page.title = w.title;
  page.id = "gallery";
  page.icon = IconKind::Bolt;
  // A reference into page, so it is of use only until page is moved into gallery.pages at the end;
  // rows have to be added before that.
  auto& rows = page.rows;
  auto& values = gallery.values;
  // The one place that appends, so rows and values grow together and values[i] belongs to rows[i].
  // A row without a value still takes a slot: the key caps row is row 7 and gets none(), which
  // keeps the toggle after it at index 8 in both lists. Pushing to just one of the lists would
  // shift the values of all later rows.
  auto add = [&](PageRow made, RowValue value = RowValue::none()) {
    rows.push_back(std::move(made));
    values.push_back(std::move(value));
  };

  add(row("learning_enabled", w.toggle, kind::Toggle{}, w.toggle_sub), RowValue::toggle(true));
  // Choices count from zero, so 1 picks the second option, the vertical layout.
  add(row("win_candidate_layout", w.layout, kind::Segmented{{w.horizontal, w.vertical}}), RowValue::choice(1));
  // The same setting is shown twice, with different lists and selections: here 3 of five options
  // picks the Mongolian name, and in the next row 2 of three picks the Tibetan one. Since the id
  // repeats, a lookup by id cannot tell the two rows apart.
  add(row("ui_language", w.language, kind::Dropdown{{"简体中文", "English", kTibetan, kMongolian, "ئۇيغۇرچە"}}),
      RowValue::choice(3));
  add(row("ui_language", w.language, kind::Dropdown{{"简体中文", "English", kTibetan}}), RowValue::choice(2));
  // Each option holds two texts parted by a tab. The first needs std::string because two plain
  // character pointers cannot be joined with +.
  add(row("ux.opt.input_lang", w.language,
          kind::RadioList{{std::string("传统蒙古文\t") + kMongolian, "Cyrillic Mongolian\tМонгол", "中文\t中文"}}),
      RowValue::choice(0));
  add(row("key.toggle_lang", w.shortcut, kind::Shortcut{}), RowValue::text("Ctrl+Space"));
  add(row("key.zh_trad", w.shortcut_off, kind::Shortcut{}), RowValue::text("Off"));
  add(row("shortcut.paging.minus_equals", w.paging, kind::KeyCaps{{"-", "="}}));
  add(row("zh_punct_ctrl_period", w.punct, kind::ToggleKeys{{"Ctrl", "."}}), RowValue::toggle(true));
  add(row("group.gallery", w.heading, kind::Heading{}));
  add(row("help.feedback", w.feedback, kind::Feedback{}));
  add(row("key_sound_volume", w.volume, kind::Slider{"%", 10, 100, 5}), RowValue::number(60));
  // 0b101 sets bits 0 and 2 and leaves the others clear, so the five options do not all share one
  // state.
  add(row("zh_fuzzy_mask", w.fuzzy, kind::MaskChecks{{"z = zh", "c = ch", "s = sh", "n = ng", "an = ang"}}),
      RowValue::number(0b101));
  // The tip is not among gallery_row's parameters, so the row is kept in a variable, completed and
  // then moved into the list.
  PageRow copy = row("tr.copy", w.copy, kind::Button{RowAction(RowActionKind::CopyTranslation)});
  copy.tip = w.tip;
  add(std::move(copy));
  // "dyn.row" is the id of five rows of this page, so it does not identify one. The second button
  // has an empty label, next to one with a text.
  add(row("dyn.row", "成语词库", kind::WordPack{"zh", "idioms", "成语词库",
                                                {PackButton{w.download, true, 2}, PackButton{"", true, 0}}}));
  // An empty text with a hint; the next row is the counterpart, a field that already holds a text.
  PageRow device = row("ux.txt.device_name", w.device, kind::TextField{});
  device.hint = w.device_hint;
  add(std::move(device), RowValue::text(""));
  add(row("ux.txt.app_name", w.app,
          kind::TextFieldButton{w.add, RowAction(RowActionKind::AddEnglishApp), true, "apps.add"}),
      RowValue::text("notepad.exe"));
  add(row("about.note", w.note, kind::Note{}));
  add(row("help.faq.1", w.faq, kind::Expander{true}, w.faq_answer));
  add(row("keyboard_preview", w.keyboard, kind::KeyboardPreview{preview_keys()}));
  add(row("dyn.row", w.notice, kind::Notice{{w.notice, w.notice_detail}, 2}));
  add(row("dyn.row", w.sync, kind::TagList{{RowTag{w.phrases, 1}, RowTag{w.clipboard, 2}, RowTag{"zh", 3}}, "OK"}),
      RowValue::toggle(true));
  add(row("dyn.row", w.progress, kind::Progress{w.progress, 0.4F}));
  PageRow input = row("ux.txt.tr_input", w.input, kind::TextArea{});
  input.hint = w.input_hint;
  add(std::move(input), RowValue::text(""));
  // The two text blocks differ in script and in their flag: this one holds nothing but Traditional
  // Mongolian, while the next mixes Tibetan, Chinese, Latin and Cyrillic.
  add(row("offline.capture.result", w.result, kind::TextBlock{{kMongolianText, kMongolian}, true}));
  add(row("tr.result", w.result, kind::TextBlock{{kTibetan, "中文、English 与 Монгол 混排的一段识别结果。"}, false}));
  add(row("candidate_preview", w.preview, kind::CandidatePreview{}));
  PageRow phrase = row("dyn.row", w.phrase, kind::ListItem{{button(w.copy, RowAction::at(RowActionKind::CopyClipboardEntry, 0)),
                                                             button(w.remove, RowAction::at(RowActionKind::DeletePhrase, 0))}});
  phrase.reorder = true;
  phrase.group_start = true;
  add(std::move(phrase));
  add(row("update_auto_check", w.update, kind::ButtonsRow{{button(w.check, RowAction(RowActionKind::CheckForUpdate))}, true}),
      RowValue::toggle(true));
  add(row("mvf_encoding.unicode", w.encoding, kind::Radio{}), RowValue::toggle(true));
  // The figure is fixed text and is not counted from the language options above.
  add(row("about.languages", w.languages, kind::ValueText{"6"}));
  PageRow tryout = row("ux.txt.tryout", w.tryout, kind::TryOut{});
  tryout.hint = w.tryout_hint;
  tryout.icon = IconKind::AiLetters;
  add(std::move(tryout), RowValue::text(""));
  add(row("app_theme", w.theme, kind::Segmented{{"Minimal", "Paper", "Indigo", "Pine"}}), RowValue::choice(1));
  // Twelve options, of which 10, counted from zero, is "dusk", the last but one. Inserting an
  // option before it moves the selection to another name.
  add(row("backdrop", w.backdrop,
          kind::Segmented{{"none", "grassland", "snowland", "tianshan", "desert", "starry", "aurora", "mist", "linen",
                           "tide", "dusk", "garden"}}),
      RowValue::choice(10));
  add(row("ux.opt.phrase_tab", w.phrases, kind::Tabs{{w.phrases, w.clipboard}}), RowValue::choice(0));
  add(row("phrase.actions", w.phrases,
          kind::ButtonBar{{button(w.import, RowAction(RowActionKind::ImportPhrases)),
                           button(w.export_, RowAction(RowActionKind::ExportPhrases)),
                           button(w.add, RowAction::open_sheet(SheetKind::PhraseAdd))},
                          false}));

  // Taken before the push: with five navigation pages in the list the size is 5, which is the
  // index the gallery page gets on the next line. After the push it would be 6, one past the end.
  gallery.gallery_page = gallery.pages.size();
  gallery.pages.push_back(std::move(page));
  return gallery;
}

}  // namespace tavn::testdata
