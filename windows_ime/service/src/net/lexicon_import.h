// SPDX-License-Identifier: Apache-2.0
#pragma once
// A personal lexicon (a user model's JSON text, from a backup or a sync) brought into a language's
// model, merged into the current model or replacing it: through the language's model writer when
// its engine is loaded, straight into its model store otherwise.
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
inline constexpr std::string_view kPersonalLexiconNotOnDisk = "个人词库未写入磁盘";

// Blocks until the writer or the store has finished, holding the language's lexicon lock. True
// when the model is confirmed on disk, false when it was committed but that is not confirmed
// (logged as a warning). Fails with "语种没有个人词库" for latin, "个人词库正在重置" when the
// lexicon lock is broken, "语种加载锁失效", "模型参数包含 NUL", "个人词库未写入磁盘", or the
// writer's or the store's own text.
Result<bool> import_personal_lexicon(EngineManager& manager, Language language, std::string_view text, bool merge);

}  // namespace tavn
