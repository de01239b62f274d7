// SPDX-License-Identifier: Apache-2.0
#pragma once
// What one word-pack request works with: the store's folder, the language, the cloud client, the
// language's engine while it is loaded, the hot-word switch and the log.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "language/language.h"
#include "log/log_sink.h"
#include "offline/wordpack_client.h"

namespace tavn {

struct NativeEngine;

struct WordPackContext {
  std::filesystem::path packs_dir;
  Language language = Language::Zh;
  std::string code;
  WordPackClient client;
  // The loaded engine of the language, or none; never waits for a load or starts one.
  std::function<std::shared_ptr<NativeEngine>()> engine;
  // hotwords_enabled of the settings current at each call.
  std::function<bool()> hotwords_enabled;
  std::function<std::uint64_t()> now_ms;
  LogSink& log;
};

}  // namespace tavn
