// SPDX-License-Identifier: Apache-2.0
#pragma once
// The word-pack state of one language that every word-pack reply carries, as the settings program
// draws its page from it: the catalogue fetched, what is installed, the hot-word state and how many
// overlay entries the loaded engine holds.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "offline/wordpack_manifest.h"

namespace tavn {

struct WordPackContext;

struct WordPackSnapshot {
  std::string lang;
  std::optional<std::vector<WordPackMeta>> remote;  // the catalogue this request fetched
  std::string list_error;
  std::vector<WordPackInstalled> installed;  // newest download first
  std::optional<HotState> hotwords;
  bool hotwords_enabled = true;
  std::uint64_t overlay_count = 0;
  friend bool operator==(const WordPackSnapshot&, const WordPackSnapshot&) = default;
};

// Taken after the action's changes.
WordPackSnapshot build_wordpack_snapshot(const WordPackContext& context, std::optional<std::vector<WordPackMeta>> remote,
                                         std::string list_error);

// One compact JSON object: lang, remote, list_error, installed, hotwords, hotwords_enabled,
// overlay_count; a catalogue item's keys in its record's order, an installed pack and the hot-word
// state as manifest.json writes them.
std::string wordpack_snapshot_json(const WordPackSnapshot& snapshot);

}  // namespace tavn
