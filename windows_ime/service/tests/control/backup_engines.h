// SPDX-License-Identifier: Apache-2.0
#pragma once
// The engine manager as the cloud backup's tests see it, from a file of its own: the manager's
// headers cannot share one with the settings store's.
#include <filesystem>
#include <memory>
#include <string>

#include "language/language.h"
#include "log/log_sink.h"

namespace tavn {
class EngineManager;
}

namespace tavn::testdata {

// A manager over dir/bundle and dir/packs with no engine loaded.
std::shared_ptr<EngineManager> manager_without_engines(const std::filesystem::path& dir, std::shared_ptr<LogSink> log);

// The same with language loaded, its writer failing every job but the close, logging to log.
std::shared_ptr<EngineManager> manager_with_failing_engine(const std::filesystem::path& dir, Language language,
                                                           std::shared_ptr<LogSink> log);

// The language's stored model holds the word alone.
void store_lexicon_word(EngineManager& manager, Language language, const std::string& word);

void break_lexicon_lock(EngineManager& manager, Language language);

}  // namespace tavn::testdata
