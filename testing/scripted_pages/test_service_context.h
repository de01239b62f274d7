// SPDX-License-Identifier: Apache-2.0
#pragma once
// A service context over a data folder (settings store, UI host, event hub, voice slot) for tests
// whose files include the engine's headers, which cannot share a file with the settings store's.
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "log/log_sink.h"
#include "session/input_session.h"

namespace tavn {
class EngineManager;
}

namespace tavn::testdata {

std::shared_ptr<ServiceContext> make_test_service_context(const std::filesystem::path& data_folder, LogSink& log);
// The context as start-up assembles it over the engine manager: its event hub is the manager's
// event sink; the UI host posts to poster.
std::shared_ptr<ServiceContext> make_test_service_context(std::shared_ptr<EngineManager> manager,
                                                          const std::filesystem::path& data_folder, LogSink& log,
                                                          std::shared_ptr<UiPoster> poster);

// An engine manager with no language loaded, over data_folder's "packs" and the shipped packs of
// its "bundle" (none unless the test puts some there).
std::shared_ptr<EngineManager> make_test_engine_manager(const std::filesystem::path& data_folder, LogSink& log);

// create_input_session and teardown_input_session, for the same files.
std::unique_ptr<InputSession> make_test_session(const std::shared_ptr<ServiceContext>& context,
                                                std::uint64_t connection_id);
void end_test_session(InputSession& session);
// A copy of the settings the store publishes now.
Settings current_test_settings(const ServiceContext& context);

// A phrase table of (shortcut, text) entries in that order, for the same files.
std::shared_ptr<const SessionPhrases> test_phrases(const std::vector<std::pair<std::string, std::string>>& entries);

}  // namespace tavn::testdata
