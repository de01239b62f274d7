#pragma once
// A language's personal lexicon as text (its user model's JSON), for backups and sync.
#include <optional>
#include <string>

#include "ime_core/base/result.h"
#include "language/language.h"

namespace tavn {

class EngineManager;

// The text; none when the language has no lexicon; a failure (logged) otherwise.
Result<std::optional<std::string>> export_lexicon_snapshot(EngineManager& manager, Language language);

}  // namespace tavn
