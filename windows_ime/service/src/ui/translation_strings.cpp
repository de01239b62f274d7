#include <array>
#include <string>
#include <string_view>

#include "store/settings_store.h"
#include "text_catalog/ui_strings.h"
#include "ui/batch_ocr/batch_ocr_window.h"
#include "ui/translation_shell.h"
#include "ui/translation_window.h"
#include "ui/translation_window_input_steps.h"

namespace tavn {
namespace {

constexpr std::array<std::string_view, kTranslationAiActionCount> kAiActionKeys{
    "ai.act.polish", "ai.act.correct", "item.ai.expand", "item.ai.shorten",
    "ai.act.continue", "ai.act.rewrite", "ai.act.translate_zh", "ai.act.ask"};

std::string language_key(std::string_view code) { return "ai.lang." + std::string(code); }

// A choice past the table falls back to its first entry, so a label is never blank.
std::string source_key(std::uint64_t choice) {
  if (choice == 0 || choice >= kSourceChoiceCount) return "tr.auto";
  return language_key(kTranslationLanguages[choice - 1].code);
}
std::string target_key(std::uint64_t choice) {
  return language_key(kTranslationLanguages[choice < kTargetChoiceCount ? choice : 0].code);
}

}  // namespace

bool translation_signed_in(const TranslationWindowState& state) { return window_account_token(state).has_value(); }

bool translation_voice_recording(const TranslationWindowState& state) {
  return state.voice.has_value() && !state.voice->finish_requested;
}

std::string translation_ui_text(const TranslationWindowState& state, std::string_view key) {
  if (!state.app) return localized_text(ui_string_tables(UiLanguage::Zh), key);
  return localized_text(ui_string_tables(current_settings(*state.app)->ui_language), key);
}

TranslationStrings translation_strings(const TranslationWindowState& state) {
  const UiTables tables =
      ui_string_tables(state.app ? current_settings(*state.app)->ui_language : UiLanguage::Zh);
  const auto text = [&](std::string_view key) { return localized_text(tables, key); };
  const bool recents_shown = !state.ai_mode && !state.recents.empty();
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
  s.mic = text(translation_voice_recording(state) ? "toolbar.voice_stop" : "item.tr.mic");
  s.screenshot = text("tr.screenshot");
  s.clear = text("ui.clear");
  s.auto_hint = text("item.ux.txt.tr_input.tip");
  s.translate = text("item.tr.translate");
  for (std::size_t i = 0; i < kAiActionKeys.size(); ++i) s.ai_actions[i] = text(kAiActionKeys[i]);
  s.ai_run = text("ai.run");
  s.sign_in = text("msg.need_login");
  if (translation_signed_in(state)) s.account_badge = text("account.logged_in");
  s.ai_input_label = text("item.ux.txt.ai_input");
  s.ai_result_label = text("tool.result");
  s.recognized_label = text("tr.recognized");
  s.result_placeholder = text("tr.empty");
  s.copy = text("row.copy");
  s.insert = text(state.replace_selection ? "tool.replace_selection" : "tool.insert_caret");
  s.recents_title = text("item.tr.recent");
  s.recents_hint = text("item.tr.recent.tip");
  if (recents_shown) s.clear_recents = text("ui.clear");
  if (state.confirm_clear_recents) s.cancel_clear = text("ui.cancel");
  s.status = state.status;
  return s;
}

std::optional<std::string> translation_strings_pick(const TranslationStrings& strings, TranslationControl kind,
                                                    std::uint64_t index) {
  if (kind == TranslationControl::input || kind == TranslationControl::result || kind == TranslationControl::recents) {
    return std::nullopt;
  }
  return std::string(translation_control_label(strings, kind, index));
}

ToolWindowColors current_tool_window_colors(const SettingsStore& app) {
  return batch_ocr_colors(*current_settings(app));
}

}  // namespace tavn
