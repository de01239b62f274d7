#pragma once
// The service-wide record as start-up assembles it, over a settings store in a temporary data
// folder, for tests that drive sessions over a real engine manager. Apart from the settings
// store's headers, which cannot share a file with the engine's.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>

#include "log/log_sink.h"
#include "session/input_session.h"

namespace tavn {
class EngineManager;
}

namespace tavn::testdata {

// The context with its event hub as the manager's event sink; the UI host posts to poster.
std::shared_ptr<ServiceContext> make_test_service_context(std::shared_ptr<EngineManager> manager,
                                                          const std::filesystem::path& data_dir, LogSink& log,
                                                          std::shared_ptr<UiPoster> poster);

// A session of the connection as the connection loop makes it, registered with the hub under
// session_id.
std::unique_ptr<InputSession> make_test_session(const std::shared_ptr<ServiceContext>& context,
                                                std::uint64_t connection_id, const std::string& session_id);

// What the connection's end releases.
void end_test_session(InputSession& session);

// Publishes a changed copy of the current settings, as a reload of settings.json would.
void change_test_settings(ServiceContext& context, const std::function<void(Settings&)>& change);

}  // namespace tavn::testdata
