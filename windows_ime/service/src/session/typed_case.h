// SPDX-License-Identifier: Apache-2.0
#pragma once
// Cyrillic Mongolian rows take the capitalisation of what was typed: "Са" gives "Сайн", "СА"
// gives "САЙН". Every other language keeps the row as the engine wrote it.
#include <string>
#include <string_view>

#include "language/language.h"

namespace tavn {

std::string match_typed_case(Language language, std::string_view typed, std::string_view row);

}  // namespace tavn
