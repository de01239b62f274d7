// SPDX-License-Identifier: Apache-2.0
#include "shared_state/input_language.h"

#include "shared_state/announce.h"

namespace tavn {

Result<void> switch_input_language(UiHandle& ui, SettingsStore& store, Language language) {
  const auto activation_failed = [&] {
    return fail(ui.text(current_settings(store)->ui_language, kActivationFailedKey));
  };
  auto switching = ui.language_switch.lock();
  if (!switching) return activation_failed();
  if (language != Language::Mvf && language != Language::MnCyrl && language != Language::Zh) {
    return fail(std::string(kUnknownInputLanguage) + std::string(language_code(language)));
  }
  const std::string_view code = language_code(language);
  {
    auto writing = store.write_mutex.lock();
    if (!writing) return fail(std::string(kSettingsWriteLockBroken));
    Result<LoadedSettings> outcome;
    {
      auto read = lock_and_read(store);
      if (!read) return std::unexpected(std::move(read.error()));
      if (read->loaded.settings.input_language == code) {
        outcome = std::move(read->loaded);
      } else {
        Settings record = std::move(read->loaded.settings);
        record.input_language = std::string(code);
        outcome = write_settings_file(store.settings_path, record);
      }
    }
    if (!outcome) return std::unexpected(std::move(outcome.error()));
    if (auto published = publish_settings(store, *outcome); !published) return published;
  }

  {
    auto state = ui.state.lock();
    if (!state) return activation_failed();
    (*state)->pending_language = language;
  }
  announce_input_language(ui);
  if (!ui.activation_pending.exchange(true)) {
    // Before the host window exists nothing is posted: the window looks at the flag when it is made.
    if (std::shared_ptr<UiPoster> host = ui.host_window.load()) {
      if (!host->post(kUiActivateProfileMessage, 0, 0)) {
        ui.activation_pending.store(false);
        return activation_failed();
      }
    }
  }
  return {};
}

}  // namespace tavn
