// SPDX-License-Identifier: Apache-2.0
#pragma once
// The engine manager as the client-configuration worker's tests see it, from a file of its own:
// the manager's headers cannot share one with the settings store's.
#include <filesystem>
#include <memory>
#include <string>

#include "language/language.h"

#include "log/log_sink.h"
#include "net_records/client_config.h"

namespace tavn {
class EngineManager;
}

namespace tavn::testdata {

// A manager without engines over folders of dir, logging to log.
std::shared_ptr<EngineManager> empty_engine_manager(const std::filesystem::path& dir, std::shared_ptr<LogSink> log);

// The language's stored model holds the word alone (written through its model store).
void store_model_word(EngineManager& manager, Language language, const std::string& word);

// The client configuration the manager has installed.
ClientConfig installed_policy_of(EngineManager& manager);

}  // namespace tavn::testdata
