// SPDX-License-Identifier: Apache-2.0
// The source and target language menus of the translation window. The selection menu runs its
// own message loop, so everything may have changed when it returns.
#include <string>
#include <vector>

#include "platform/window_system/window_geometry.h"
#include "store/settings_store.h"
#include "ui/selection_menu.h"
#include "ui/translation_window.h"
#include "ui/translation_window_input.h"

namespace tavn {
namespace {

std::vector<std::string> language_menu_items(const TranslationWindowState& state, bool is_source) {
  std::vector<std::string> items;
  if (is_source) items.push_back(translation_ui_text(state, "tr.auto"));
  for (const TranslationLanguage& language : kTranslationLanguages) {
    items.push_back(translation_ui_text(state, "ai.lang." + std::string(language.code)));
  }
  return items;
}

}  // namespace

void open_language_menu(TranslationWindowState& state, bool is_source) {
  if (!state.open || state.menu_open || (is_source && state.ai_mode)) return;
  state.menu_open = true;
  const WindowHandle window = state.hwnd;
  const WindowHandle selector =
      translation_child(state, is_source ? TranslationControl::source_language : TranslationControl::target_language);
  const WindowRect anchor = get_window_rect(selector).value_or(WindowRect{});
  const std::vector<std::string> items = language_menu_items(state, is_source);
  const std::uint64_t owner = request_owner(state);
  const std::uint64_t generation = state.request_generation;
  const std::shared_ptr<const Settings> settings = current_settings(*state.app);
  const std::optional<std::size_t> chosen = show_selection_menu(
      window, anchor, items, *settings, static_cast<std::size_t>(is_source ? state.source_choice : state.target_choice));

  if (translation_state_of(window) != &state) return;
  state.menu_open = false;
  if (!chosen || !state.open || request_owner(state) != owner || state.request_generation != generation) return;
  apply_language_choice(state, is_source, *chosen);
}

void apply_language_choice(TranslationWindowState& state, bool is_source, std::uint64_t index) {
  std::uint64_t& choice = is_source ? state.source_choice : state.target_choice;
  if (index >= (is_source ? kSourceChoiceCount : kTargetChoiceCount) || index == choice) return;
  choice = index;
  update_accessible_names(state);
  on_input_changed(state);
}

}  // namespace tavn
