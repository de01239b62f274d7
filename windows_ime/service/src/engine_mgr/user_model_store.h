// SPDX-License-Identifier: Apache-2.0
#pragma once
// The engine manager's side of a language's model store: where the model lives under a base folder,
// opening its store with the installation's identity and the language's block list, and turning a
// store call's result code into success, a logged warning or a failure.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "ime_core/base/result.h"
#include "ime_core/engine_owner/model_store_calls.h"
#include "log/log_sink.h"

namespace tavn {

struct ModelStoreRelease {
  void operator()(ModelFileStore* store) const { free_model_store(store); }
};
using ModelStoreHandle = std::unique_ptr<ModelFileStore, ModelStoreRelease>;

// <base>/.user/<lang>_user.json
std::filesystem::path user_model_path(const std::filesystem::path& base, std::string_view language);

// Opens the store of the language's model under base, creating <base>/.user when missing. The
// identity is <base>/.local-installation; the block list <base>/<lang>/<lang>_block.tsv is used
// when it is a regular file. A malformed identity moved aside is logged to log. The option flag is
// set for mn_cyrl only.
Result<ModelStoreHandle> user_model_dir(const std::filesystem::path& base, std::string_view language, bool incognito,
                                        LogSink& log);

// Sends the store calls' log lines (a damaged model file moved aside) to log as warnings, from any
// thread, until routed elsewhere; null drops them. The service routes them to its log at start.
void route_model_store_log(LogSink* log);

// The calling thread's last store error, read leniently as UTF-8, or the default text when none.
std::string take_engine_last_error();

// 0 succeeds; 3 succeeds after a warning line with the last error; anything else fails with it.
Result<void> report_model_commit(int code, LogSink& log);

// The failure of a legacy migration whose import committed but whose old copy stayed.
std::string legacy_copy_not_removed(std::string_view platform_error);

}  // namespace tavn
