// SPDX-License-Identifier: Apache-2.0
#pragma once
// Opening a language's model file. A file that cannot be read as a model must not block the
// store, nor be lost: it is renamed aside under a name that keeps it, the reason is logged, and
// the store goes on with an empty model.
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "ime_core/platform/file_system.h"
#include "ime_core/user_model/model_writer.h"

namespace tavn {

// Receives one line per event worth a log entry.
using ModelLogSink = std::function<void(std::string_view line)>;

struct LoadedModel {
  std::shared_ptr<const UserModel> model;
  // Where a damaged file was moved, when one was.
  std::optional<std::filesystem::path> quarantined;
};

// The rename that never replaces anything, rename_no_replace unless a test stands in another.
using NoReplaceRename =
    std::function<std::expected<void, int>(const std::filesystem::path& from, const std::filesystem::path& to)>;

// Reads the template's attached file: absent gives an empty model like the template; damaged
// content (not UTF-8, or refused by the reader) is quarantined. Errors are those that leave the
// file where it is: a file that cannot be opened or read, one that is not a regular file, or a
// failed move aside. Where the file system cannot rename without replacing, the file is moved by a
// link to its new name instead, so a damaged file never blocks the store there either.
ModelResult<LoadedModel> load_model_file(const UserModel& model_template, const ModelLogSink& log,
                                         const ModelClock& clock, const NoReplaceRename& rename = rename_no_replace);

// What the bytes read from the model file at path hold: the model they encode, or, when they are
// not UTF-8 or the reader refuses them, an empty model like the template with the file moved aside
// and the move logged.
ModelResult<LoadedModel> model_from_file_bytes(const UserModel& model_template, const std::filesystem::path& path,
                                               std::string_view bytes,
                                               const ModelLogSink& log, const ModelClock& clock,
                                               const NoReplaceRename& rename = rename_no_replace);

// Renames a damaged file to its first free quarantine name (never replacing anything) and flushes
// its folder; answers the new name.
ModelResult<std::filesystem::path> move_file_aside(const std::filesystem::path& path,
                                                   std::chrono::system_clock::time_point now,
                                                   const NoReplaceRename& rename = rename_no_replace);

// "<file name>.corrupt-YYYYMMDDThhmmssZ" beside the file: no store artifact or stem rule matches
// such a name, so recovery never deletes it.
std::filesystem::path quarantine_path(const std::filesystem::path& model_path,
                                      std::chrono::system_clock::time_point now, unsigned attempt);

}  // namespace tavn
