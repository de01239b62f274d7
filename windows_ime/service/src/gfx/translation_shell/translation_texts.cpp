// SPDX-License-Identifier: Apache-2.0
#include "gfx/translation_shell/translation_texts.h"

#include <array>
#include <string_view>

#include "gfx/translation_shell/translation_languages.h"

namespace tavn {
namespace {

// Turns the window's state into its captions: translation_texts picks a catalogue key for each
// one, by state where the wording varies, and looks it up in the tables. Some captions are left
// empty on purpose, which the layout reads as leaving a button out. The order of these keys is the
// AI action's number, so moving one relabels the actions.
constexpr std::array<std::string_view, kTranslationAiActionCount> kAiActionKeys{
    "ai.act.polish", "ai.act.correct", "item.ai.expand", "item.ai.shorten",
    "ai.act.continue", "ai.act.rewrite", "ai.act.translate_zh", "ai.act.ask"};

std::string language_key(std::string_view code) { return "ai.lang." + std::string(code); }

// A choice past the table falls back to its first entry, so a label is never blank.
std::string source_key(std::uint64_t choice) {
  // Choice 0 must be caught before the subtraction, which would wrap. Choice 3 reads row 2.
  if (choice == 0 || choice >= kSourceChoiceCount) return "tr.auto";
  return language_key(kTranslationLanguages[choice - 1].code);
}
std::string target_key(std::uint64_t choice) {
  // There is no automatic target, so the choice is the row itself: the language that is target 2
  // is source 3.
  return language_key(kTranslationLanguages[choice < kTargetChoiceCount ? choice : 0].code);
}

}  // namespace

TranslationStrings translation_texts(const UiTables& tables, const TranslationTextState& state) {
  const auto text = [&](std::string_view key) { return localized_text(tables, key); };
  TranslationStrings s;
  s.title = text(state.ai_mode ? "tray.ai_tools" : "item.key.translate");
  s.tab_translate = text("sec.translate");
  s.tab_ai = text("tr.mode.ai");
  s.mode_text = text("translate.mode.text");
  s.mode_voice = text("translate.mode.voice");
  s.mode_image = text("translate.mode.image");
  s.source_label = text(source_key(state.source_choice));
  s.target_label = text(target_key(state.target_choice));
  s.swap = text("item.tr.swap");
  s.close = text("a11y.window.close");
  s.mic = text(state.voice_recording ? "toolbar.voice_stop" : "item.tr.mic");
  s.screenshot = text("tr.screenshot");
  s.clear = text("ui.clear");
  s.auto_hint = text("item.ux.txt.tr_input.tip");
  s.translate = text("item.tr.translate");
  // The index carries over unchanged, so both arrays must keep the same order and length.
  for (std::size_t i = 0; i < kAiActionKeys.size(); ++i) s.ai_actions[i] = text(kAiActionKeys[i]);
  s.ai_run = text("ai.run");
  s.sign_in = text("msg.need_login");
  // Stays empty while signed out.
  if (state.signed_in) s.account_badge = text("account.logged_in");
  s.ai_input_label = text("item.ux.txt.ai_input");
  s.ai_result_label = text("tool.result");
  s.recognized_label = text("tr.recognized");
  s.result_placeholder = text("tr.empty");
  s.copy = text("row.copy");
  s.insert = text(state.replace_selection ? "tool.replace_selection" : "tool.insert_caret");
  s.recents_title = text("item.tr.recent");
  s.recents_hint = text("item.tr.recent.tip");
  // lay_out_recents places the clear button only when this text is filled, so leaving it empty
  // removes the button.
  if (state.recents_shown && !state.ai_mode) s.clear_recents = text("ui.clear");
  // Set regardless of the clear text, but lay_out_recents looks at it only when that one is filled
  // too.
  if (state.confirm_clear_recents) s.cancel_clear = text("ui.cancel");
  // Taken over as it stands, with no lookup: the caller supplies wording, not a key.
  s.status = state.status;
  return s;
}

}  // namespace tavn
