// SPDX-License-Identifier: Apache-2.0
#include "scripted_pages/test_service_context.h"

#include "phrase/phrase_entry.h"
#include "session/service_context.h"
#include "session/session_life.h"
#include "store/settings_store.h"

namespace tavn::testdata {

// Fills the parts by hand and takes no engine manager, unlike the overload below, which goes
// through make_service_context.
std::shared_ptr<ServiceContext> make_test_service_context(const std::filesystem::path& data_folder, LogSink& log) {
  auto context = std::make_shared<ServiceContext>();
  context->settings = std::make_shared<SettingsStore>(data_paths_in(data_folder), LoadedSettings{}, log);
  context->ui = std::make_shared<UiHandle>();
  context->hub = std::make_shared<EventHub>();
  context->voice = std::make_shared<VoiceOwnerSlot>();
  return context;
}

std::shared_ptr<ServiceContext> make_test_service_context(std::shared_ptr<EngineManager> manager,
                                                          const std::filesystem::path& data_folder, LogSink& log,
                                                          std::shared_ptr<UiPoster> poster) {
  auto ui = std::make_shared<UiHandle>();
  // The poster is in place before the context is assembled, so the UI host is never handed on
  // without it.
  ui->host_window.store(std::move(poster));
  auto store = std::make_shared<SettingsStore>(data_paths_in(data_folder), LoadedSettings{}, log);
  return make_service_context(std::move(manager), std::move(ui), std::move(store));
}

std::unique_ptr<InputSession> make_test_session(const std::shared_ptr<ServiceContext>& context,
                                                std::uint64_t connection_id) {
  return create_input_session(context, connection_id);
}

void end_test_session(InputSession& session) { teardown_input_session(session); }

// Returned by value: settings published later do not show in a copy taken earlier.
Settings current_test_settings(const ServiceContext& context) { return *current_settings(*context.settings); }

// Entries are keyed by a generated id and not by shortcut, so two entries with the same shortcut
// both stay in the table.
std::shared_ptr<const SessionPhrases> test_phrases(const std::vector<std::pair<std::string, std::string>>& entries) {
  auto table = std::make_shared<SessionPhrases>();
  std::int64_t order = 0;
  for (const auto& [shortcut, text] : entries) {
    PhraseEntry entry;
    entry.id = "p" + std::to_string(order);
    // The id above must be built before this increment so that both use one number: the first
    // entry is "p0" with sort_order 0, the second "p1" with 1.
    entry.sort_order = order++;
    entry.shortcut = shortcut;
    entry.text = text;
    (*table)[entry.id] = std::move(entry);
  }
  return table;
}

}  // namespace tavn::testdata
