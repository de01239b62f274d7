/*
 * Builds a service context over a fresh settings store, then opens sessions on it, ends them and
 * changes its settings. The context comes first, because sessions are created from it and
 * registered in its hub, and settings changes go through its store.
 */
#include "service_context/service_context_fixture.h"

#include <utility>

#include "session/service_context.h"
#include "session/session_life.h"
#include "settings/settings_store.h"

namespace tavn::testdata {

std::shared_ptr<ServiceContext> make_test_service_context(std::shared_ptr<EngineManager> manager,
                                                          const std::filesystem::path& data_dir, LogSink& log,
                                                          std::shared_ptr<UiPoster> poster) {
  // The folder may be missing or already there; both are accepted.
  std::filesystem::create_directories(data_dir);
  auto ui = std::make_shared<UiHandle>();
  ui->host_window.store(std::move(poster));
  auto store = std::make_shared<SettingsStore>(data_paths_in(data_dir), LoadedSettings{}, log);
  return make_service_context(std::move(manager), std::move(ui), std::move(store));
}

std::unique_ptr<InputSession> make_test_session(const std::shared_ptr<ServiceContext>& context,
                                                std::uint64_t connection_id, const std::string& session_id) {
  auto session = create_input_session(context, connection_id);
  // The session and the hub are given the same id here, so a lookup by either agrees.
  session->session_id = session_id;
  context->hub->register_input_session(connection_id, session_id, 1);
  return session;
}

void end_test_session(InputSession& session) { teardown_input_session(session); }

// The change works on a copy, so holders of the current settings never see it half made; the new
// record takes effect only through the publish call.
void change_test_settings(ServiceContext& context, const std::function<void(Settings&)>& change) {
  Settings next = *current_settings(*context.settings);
  change(next);
  (void)publish_settings(*context.settings, LoadedSettings{std::move(next), {}});
}

}  // namespace tavn::testdata
