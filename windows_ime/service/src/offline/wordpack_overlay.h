// SPDX-License-Identifier: Apache-2.0
#pragma once
// Word packs and the hot-word list in a loaded engine: put from their files, taken out by name,
// and the engine's overlay entries counted. Only an engine already loaded is touched.
#include <cstdint>
#include <filesystem>
#include <string_view>

namespace tavn {

struct NativeEngine;
struct WordPackContext;

inline constexpr std::string_view kHotwordsOverlay = "hotwords";

// Removes every overlay called name (a pack id, or "hotwords"); a name the engine does not hold
// changes nothing. Failures are only logged, to the engine's log.
void remove_overlay(NativeEngine& engine, std::string_view name);

// Reads path whole as UTF-8 and puts it under name, replacing an overlay of that name; false when
// it could not be read.
bool put_overlay_file(NativeEngine& engine, std::string_view name, const std::filesystem::path& path);

// put_overlay_file into the context's engine when one is loaded; nothing otherwise.
void apply_wordpack_overlay(const WordPackContext& context, std::string_view name, const std::filesystem::path& path);

// The entries of every overlay the context's loaded engine holds; 0 without an engine or when its
// query fails.
std::uint64_t overlay_entry_count(const WordPackContext& context);

}  // namespace tavn
