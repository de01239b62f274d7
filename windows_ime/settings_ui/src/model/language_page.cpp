// SPDX-License-Identifier: Apache-2.0
#include "model/language_page.h"

#include <array>
#include <string>
#include <utility>

#include "keymap/embedded_layouts.h"
#include "keymap/key_names.h"
#include "model/option_texts.h"
#include "model/page_rows.h"

namespace tavn::settings_model {
namespace {

// The languages of the input-language and preview choices, in option order, with the names they
// give themselves: fixed texts in every interface language.
struct ChoiceLanguage {
  // The dictionary buttons carry this value in their actions, so each row acts on its own
  // language.
  Language language;
  // Appended to the translated name in the input-language choice; the drop-down for the preview
  // leaves it out.
  std::string_view native;
  // Used as the id of the dictionary row. The row's label does not come from it but from
  // language_label.
  std::string_view lexicon_id;
};

// The order must match that of input_language_labels, because the two lists are paired by index.
// That function's result is held in an array of three, so a fourth entry here needs a fourth label
// too, or the loop over this table would read past the names.
constexpr std::array<ChoiceLanguage, 3> kChoiceLanguages = {{
    {Language::Mvf, "ᠮᠣᠩᠭᠣᠯ", "lexicon.lang.mvf"},
    {Language::MnCyrl, "Монгол", "lexicon.lang.mn_cyrl"},
    {Language::Zh, "中文", "lexicon.lang.zh"},
}};

// The rows hold 13, 13, 11 and 10 codes from left to right. They are constants of the whole
// program, so the spans in kPreviewRows stay valid.
constexpr std::string_view kDigitRow[] = {"Backquote", "Digit1", "Digit2", "Digit3", "Digit4", "Digit5", "Digit6",
                                          "Digit7",    "Digit8", "Digit9", "Digit0", "Minus",  "Equal"};
constexpr std::string_view kUpperRow[] = {"KeyQ", "KeyW", "KeyE", "KeyR", "KeyT", "KeyY", "KeyU",
                                          "KeyI", "KeyO", "KeyP", "BracketLeft", "BracketRight", "Backslash"};
constexpr std::string_view kHomeRow[] = {"KeyA", "KeyS", "KeyD", "KeyF", "KeyG", "KeyH",
                                         "KeyJ", "KeyK", "KeyL", "Semicolon", "Quote"};
constexpr std::string_view kLowerRow[] = {"KeyZ", "KeyX", "KeyC", "KeyV", "KeyB", "KeyN", "KeyM", "Comma", "Period", "Slash"};

// Each row starts a little further right, as on a staggered keyboard.
constexpr std::array<PreviewRowCodes, 4> kPreviewRows = {{
    {0.0F, kDigitRow},
    {0.5F, kUpperRow},
    {0.8F, kHomeRow},
    {1.1F, kLowerRow},
}};

struct DictionaryButton {
  std::string_view label_key;
  // Combined with a language only when a row is built, so one table serves all dictionaries.
  RowActionKind action;
};

// The order here is the order of the buttons in every dictionary row; three languages with four
// buttons each make twelve.
constexpr std::array<DictionaryButton, 4> kDictionaryButtons = {{
    {"usermodel.export", RowActionKind::ExportLexiconJson},
    {"usermodel.import", RowActionKind::ImportLexiconJson},
    {"usermodel.exportReadable", RowActionKind::ExportLexiconText},
    {"usermodel.reset", RowActionKind::ClearLexicon},
}};

// Gives a key its printed cap and, with a layout, its plain and shifted labels. A code missing
// from the key table is looked up as 0 and 0, and a key for which the layout has no label gets an
// empty string, so the row keeps its full number of keys either way.
PreviewKey preview_key(const KeyLayout* layout, std::string_view code) {
  const KeyName* name = key_by_name(code);
  const std::uint32_t vk = name != nullptr ? name->vk : 0;
  const std::uint32_t scan = name != nullptr ? name->scan : 0;
  PreviewKey key{.cap = preview_key_cap(code)};
  if (layout != nullptr) {
    key.base = keymap_label(*layout, vk, scan, false).value_or(std::string());
    key.shift = keymap_label(*layout, vk, scan, true).value_or(std::string());
  }
  return key;
}

// Filled in by hand because the label is a language name and not a text found under the row's id.
PageRow dictionary_row(const UiTables& strings, const ChoiceLanguage& choice) {
  row_kind::ListItem item;
  for (const DictionaryButton& button : kDictionaryButtons) {
    item.buttons.push_back(RowButton{localized_text(strings, button.label_key),
                                     RowAction::for_language(button.action, choice.language)});
  }
  PageRow row;
  row.label = language_label(strings, choice.language);
  row.kind = std::move(item);
  row.id = choice.lexicon_id;
  return row;
}

// Takes the row by value so that a freshly made one can be wrapped inside the push_back call.
PageRow group_start(PageRow row) {
  row.group_start = true;
  return row;
}

}  // namespace

// For a code in the key table the result of the longer forms points into that table. For a short
// or unknown code it points into the caller's text and lives no longer than that.
std::string_view preview_key_cap(std::string_view code) {
  if (code.size() < 3) return code;
  const KeyName* name = key_by_name(code);
  // Dropping three characters turns "KeyQ" into "Q"; an unknown code with this prefix is cut in
  // the same way.
  if (code.starts_with("Key")) return (name != nullptr ? name->name : code).substr(3);
  // The digit and punctuation keys print what they type on a US keyboard; the view points into
  // the key table so that it outlives the caller's text.
  if (name != nullptr) return {&name->us_base, 1};
  return code;
}

// With neither choice set there is still a language, so preview_layout need not handle a missing
// one.
Language previewed_language(const PageData& data) {
  return data.preview_language.value_or(data.input_language.value_or(Language::Mvf));
}

std::optional<KeyLayout> preview_layout(const PageData& data, LogSink& log) {
  const Language language = previewed_language(data);
  if (language == Language::Bo) return load_keymap(data.bo_layout, log);
  return layout_json_for(language, log);
}

std::span<const PreviewRowCodes> preview_row_codes() { return kPreviewRows; }

// Accepts a null layout. The result always has the same rows and the same number of keys, so the
// shape of the preview does not depend on whether a layout loaded.
std::vector<PreviewKeyRow> preview_key_rows(const KeyLayout* layout) {
  std::vector<PreviewKeyRow> rows;
  rows.reserve(kPreviewRows.size());
  for (const PreviewRowCodes& codes : kPreviewRows) {
    PreviewKeyRow row{.indent = codes.indent};
    row.keys.reserve(codes.codes.size());
    for (std::string_view code : codes.codes) row.keys.push_back(preview_key(layout, code));
    rows.push_back(std::move(row));
  }
  return rows;
}

std::vector<PreviewKeyRow> keyboard_preview_rows(const PageData& data, LogSink& log) {
  // Kept in a local because preview_key_rows takes a plain pointer into it; the layout has to live
  // until that call returns.
  const std::optional<KeyLayout> layout = preview_layout(data, log);
  return preview_key_rows(layout ? &*layout : nullptr);
}

SettingsPage build_language_section(const UiTables& strings, const PageData& data, LogSink& log) {
  // These labels serve twice, for the input-language radio list and for the preview drop-down,
  // which keeps both in the same order.
  const std::array<std::string, 3> names = input_language_labels(strings);
  row_kind::RadioList input_languages;
  for (std::size_t i = 0; i < kChoiceLanguages.size(); ++i) {
    // A tab separates the translated name from the native one within a single option string, so
    // the second option ends in a tab and "Монгол".
    input_languages.options.push_back(names[i] + "\t" + std::string(kChoiceLanguages[i].native));
  }
  row_kind::ButtonsRow install_fonts{
      .buttons = {RowButton{localized_text(strings, "row.install"), RowAction(RowActionKind::InstallFonts)}},
      .with_switch = false,
  };

  std::vector<PageRow> rows;
  rows.push_back(make_row_with_label(strings, "group.input_lang", "item.ux.opt.input_lang"));
  rows.push_back(make_row(strings, "ux.opt.input_lang", std::move(input_languages)));
  rows.push_back(make_row_with_label(strings, "group.mvf_encoding", "item.group.mvf_encoding"));
  // Each encoding is a radio row with its own id, unlike the input language, which is one row with
  // a list of options.
  for (std::string_view id :
       {"mvf_encoding.unicode", "mvf_encoding.gb2010", "mvf_encoding.android", "mvf_encoding.menksoft"}) {
    rows.push_back(make_row(strings, id, row_kind::Radio{}));
  }
  rows.push_back(group_start(make_row(strings, "zh_traditional_output", row_kind::Toggle{})));
  rows.push_back(make_row(strings, "zh_punct_chinese", row_kind::Toggle{}));
  rows.push_back(group_start(make_row(strings, "ux.opt.keyboard_lang",
                                      row_kind::Dropdown{std::vector<std::string>(names.begin(), names.end())})));
  // The key labels are worked out while the page is built, so another preview language shows only
  // after building again or calling keyboard_preview_rows.
  rows.push_back(make_row(strings, "keyboard_preview", row_kind::KeyboardPreview{keyboard_preview_rows(data, log)}));
  rows.push_back(group_start(make_row(strings, "font.install_bundled", std::move(install_fonts))));
  rows.push_back(make_row_with_label(strings, "group.lexicon", "item.group.lexicon"));
  for (const ChoiceLanguage& choice : kChoiceLanguages) rows.push_back(dictionary_row(strings, choice));

  // A second try-out area with the typing page's texts under its own id.
  PageRow tryout = group_start(make_row(strings, "ux.txt.tryout", row_kind::TryOut{}));
  // Set after make_row has used the original id to find the texts; two rows with one id could not
  // be told apart.
  tryout.id = "ux.txt.tryout_lang";
  tryout.icon = IconKind::AiLetters;
  rows.push_back(std::move(tryout));

  return SettingsPage{
      .title = page_title(strings, "lang"),
      .rows = std::move(rows),
      .id = "lang",
      .icon = IconKind::Globe,
  };
}

}  // namespace tavn::settings_model
