#pragma once
// Opening a language's model file. A file that cannot be read as a model must not block the
// store, nor be lost: it is renamed aside under a name that keeps it, the reason is logged, and
// the store goes on with an empty model.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "ime_core/user_model/model_writer.h"

namespace tavn {

// Receives one line per event worth a log entry.
using ModelLogSink = std::function<void(std::string_view line)>;

struct LoadedModel {
  std::shared_ptr<const UserModel> model;
  // Where a damaged file was moved, when one was.
  std::optional<std::filesystem::path> quarantined;
};

// Reads the template's attached file: absent gives an empty model like the template; damaged
// content (not UTF-8, or refused by the reader) is quarantined. Errors are those that leave the
// file where it is: a file that cannot be opened or read, one that is not a regular file, or a
// failed move aside.
ModelResult<LoadedModel> load_model_file(const UserModel& model_template, const ModelLogSink& log,
                                         const ModelClock& clock);

// "<file name>.corrupt-YYYYMMDDThhmmssZ" beside the file: no store artifact or stem rule matches
// such a name, so recovery never deletes it.
std::filesystem::path quarantine_path(const std::filesystem::path& model_path,
                                      std::chrono::system_clock::time_point now, unsigned attempt);

}  // namespace tavn
