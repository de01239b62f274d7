#pragma once
// A personal-lexicon snapshot (a user model's JSON text, from a backup or a sync) brought into a
// loaded language's model through its model writer, merged into the current model or replacing it.
#include <string_view>

#include "ime_core/base/result.h"
#include "language/language.h"

namespace tavn {

// Declared only: the engine's headers and the settings store's cannot share a file, and the
// restore that calls this includes the latter.
class EngineManager;

inline constexpr std::string_view kNoPersonalLexicon = "语种没有个人词库";
inline constexpr std::string_view kPersonalLexiconResetting = "个人词库正在重置";
inline constexpr std::string_view kPersonalLexiconNotCommitted = "个人词库未提交";

// Blocks until the writer answers. True when the model is confirmed on disk, false when it was
// committed but that is not confirmed (logged as a warning). Fails with "语种没有个人词库" when the
// language has no loaded engine, "个人词库正在重置" when its lexicon lock is broken, "模型参数包含
// NUL", or the model transaction's own text.
Result<bool> import_lexicon_snapshot(EngineManager& manager, Language language, std::string_view snapshot, bool merge);

}  // namespace tavn
