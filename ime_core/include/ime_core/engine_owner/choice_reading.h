// SPDX-License-Identifier: Apache-2.0
#pragma once
// What a Chinese choice or an imported word may teach the engine: whether a text may be learned
// at all, and the reading of a short native text kept in the choice table's registered readings,
// which the lattice then reads as a user word.
#include <cstdint>
#include <string_view>

#include "ime_core/base/result.h"
#include "ime_core/engine/engine_handle.h"

namespace tavn {

// The registered readings hold at most this many surfaces.
inline constexpr std::size_t kRegisteredSurfaceLimit = 2000;

// Results of register_choice_reading.
inline constexpr std::uint8_t kReadingInLexicon = 0;
inline constexpr std::uint8_t kReadingAlreadyRegistered = 1;
inline constexpr std::uint8_t kReadingRegistered = 2;

// False for an empty text, a text the engine or the model blocks, or any text while the model is
// in privacy mode.
bool learnable_text(const UserModel* model, const Engine& engine, std::string_view text);

// Registers the reading (syllables joined by "'") of a surface of one to eight Chinese
// characters in the view's choice table, unless the lexicon already reads the surface so; the
// smallest surface gives way when the table is full.
Result<std::uint8_t> register_choice_reading(EngineHandle& view, std::string_view surface, std::string_view reading);

}  // namespace tavn
