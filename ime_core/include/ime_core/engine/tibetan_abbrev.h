// SPDX-License-Identifier: Apache-2.0
#pragma once
// Tibetan words and phrases of several syllables found by the string of their syllables' root
// letters: the phrase table of a bo lexicon.
#include <optional>
#include <string>
#include <string_view>

#include "ime_core/base/result.h"
#include "ime_core/engine/phrase_table.h"
#include "ime_core/format/imlx.h"

namespace tavn {

// One root letter per tsheg-separated syllable, or nothing for a text of fewer than two
// syllables or with a syllable that has no root letter (an empty one included).
std::optional<std::string> tibetan_root_key(std::string_view text);

// The root-letter phrase table of the lexicon's multi-syllable words and multi-word extra
// strings (joined with word_joiner). Fails with the lexicon's damage text.
Result<PhraseTable> build_tibetan_phrase_table(const LexiconFile& lexicon, std::string_view word_joiner);

}  // namespace tavn
