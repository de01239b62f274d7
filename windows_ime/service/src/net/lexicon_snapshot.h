// SPDX-License-Identifier: Apache-2.0
#pragma once
// A language's personal lexicon as text (its user model's JSON, as the model store writes it), for
// the lexicon sync and the backups.
#include <optional>
#include <string>

#include "ime_core/base/result.h"
#include "language/language.h"

namespace tavn {

// Declared only: the backup that calls this includes the settings store's headers, which cannot
// share a file with the engine's.
class EngineManager;

// The snapshot text; none when the language has no lexicon (latin, or no stored model), which is
// not logged. A loaded engine's writer flushes the model first; otherwise the store is read under
// the language's load lock after a legacy record has been migrated into it. Either way under the
// lexicon lock. A failure is returned after it has been logged as a warning, so that a caller
// wanting only a text may take it as none.
Result<std::optional<std::string>> export_lexicon_snapshot(EngineManager& manager, Language language);

}  // namespace tavn
