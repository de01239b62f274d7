// SPDX-License-Identifier: Apache-2.0
#pragma once
// A loaded language engine for tests of what goes through a language's model writer: an empty
// lexicon, a user model kept in a test folder, the real writer thread, put in an engine manager's
// slot as a finished load leaves it. The header names no engine type, so tests that use the
// settings store and the phrases as well can include it.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "language/language.h"

namespace tavn {
class EngineManager;
class LogSink;
struct NativeEngine;
}

namespace tavn::testdata {

// What the writer's acknowledgements of every job but the close are changed to; or, with
// stop_unanswered, the writer stops at its first acknowledgement, answering nobody.
struct WriterAnswerEdit {
  std::optional<std::uint32_t> durability = std::nullopt;
  std::optional<std::int32_t> status = std::nullopt;
  std::optional<std::uint32_t> flags = std::nullopt;
  bool stop_unanswered = false;
};

// A manager over folder/bundle and folder/packs with language loaded; its model file is
// writer_engine_model_path. Dropping the manager closes the engine and joins its writer.
std::shared_ptr<EngineManager> manager_with_writer_engine(const std::filesystem::path& folder, Language language,
                                                          WriterAnswerEdit edit = {});

// The language's engine alone, its writer's and its operations' lines going to log (none: dropped).
std::shared_ptr<NativeEngine> writer_engine(const std::filesystem::path& folder, Language language,
                                            std::shared_ptr<LogSink> log, WriterAnswerEdit edit = {});

std::filesystem::path writer_engine_model_path(const std::filesystem::path& folder, Language language);

// The overlays a query on the engine sees, in the engine's order: each one's name and its number of
// entries. Throws when no query can be prepared.
std::vector<std::pair<std::string, std::size_t>> engine_overlays(const NativeEngine& engine);

// The words of the language's model file, sorted; none when there is no file.
std::optional<std::vector<std::string>> model_file_words(const std::filesystem::path& folder, Language language);

// A user model text of the language holding the words, each counted once.
std::string model_text_of(Language language, const std::vector<std::string>& words);

}  // namespace tavn::testdata
