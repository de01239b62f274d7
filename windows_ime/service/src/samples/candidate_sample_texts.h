// SPDX-License-Identifier: Apache-2.0
#pragma once
// The candidate texts the candidate samples draw, by language.
#include <array>
#include <span>
#include <string>

namespace tavn {

inline const std::array<std::string, 5> kBoSampleTexts = {"བཀྲ་ཤིས", "བདེ་ལེགས", "བོད", "བཀྲ", "བདེ"};
inline const std::array<std::string, 5> kUgSampleTexts = {"ياخشى", "ياخشىمۇسىز", "كىتاب", "يا", "ئۇيغۇر"};
// The third holds U+180E MONGOLIAN VOWEL SEPARATOR before its last letter.
inline const std::array<std::string, 4> kMvfSampleTexts = {"ᠪᠠ", "ᠰᠠᠢᠨ", "ᠪᠠᠢᠨ\u180Eᠠ", "ᠮᠣᠩᠭᠣᠯ"};
inline const std::array<std::string, 5> kZhSampleTexts = {"输入法", "输入", "书", "树", "熟"};
inline const std::array<std::string, 5> kMvfNavigationTexts = {"ᠮᠣᠩᠭᠣᠯ", "ᠪᠠ", "ᠰᠠᠢᠨ", "ᠪᠠᠢᠨ\u180Eᠠ",
                                                              "ᠮᠣᠩᠭᠣᠯ ᠪᠢᠴᠢᠭ"};
inline const std::array<std::string, 5> kZhNavigationTexts = {"输入法", "输入", "树", "熟悉", "输入文字"};

// "བ0" … "བ11".
std::span<const std::string> bo_grid_sample_texts();

}  // namespace tavn
