// SPDX-License-Identifier: Apache-2.0
#pragma once
// The load steps that turn a language's small asset files into engine tables. Each takes the
// engine while its loader holds the only reference and the full path of its file; an absent,
// unreadable or non-UTF-8 file leaves the tables as they were. They fail only with the
// shared-engine text.
#include <filesystem>
#include <memory>

#include "ime_core/base/result.h"
#include "ime_core/engine/engine.h"
#include "ime_core/gb2010/gb2010.h"

namespace tavn {

using AssetStep = Result<void> (*)(const std::shared_ptr<Engine>&, const std::filesystem::path&);

Result<void> load_suffix_raw(const std::shared_ptr<Engine>& engine, const std::filesystem::path& path);
Result<void> load_block_list(const std::shared_ptr<Engine>& engine, const std::filesystem::path& path);
Result<void> load_keymap_alternatives(const std::shared_ptr<Engine>& engine, const std::filesystem::path& path);
Result<void> load_suffix_table(const std::shared_ptr<Engine>& engine, const std::filesystem::path& path);
// Needs the suffix table's info: run after load_suffix_table.
Result<void> load_suffix_chains(const std::shared_ptr<Engine>& engine, const std::filesystem::path& path);
Result<void> load_merge_map(const std::shared_ptr<Engine>& engine, const std::filesystem::path& path);
// Ignored while the suffix table or the translit key list is empty.
Result<void> load_suffix_codes(const std::shared_ptr<Engine>& engine, const std::filesystem::path& path);
// Adds the file's phrases to the whitelist tables; a Tibetan engine also files each new phrase
// under its root-letter key in the phrase table.
Result<void> load_phrase_whitelist(const std::shared_ptr<Engine>& engine, const std::filesystem::path& path);
// Kept only by a Chinese engine, and only when a row gave a pair.
Result<void> load_s2t_tables(const std::shared_ptr<Engine>& engine, const std::filesystem::path& path);

// The GB2010 table of an mvf engine's file, or null for another language or an absent file. The
// loader installs it into the process slot only once the whole load has succeeded, so a failed
// load leaves the process table as it was.
std::shared_ptr<const Gb2010Table> load_gb2010_table(const Engine& engine, const std::filesystem::path& path);

// Segmentation model of a Chinese engine with a version 5 lexicon, and the prediction order
// (other engines: nothing read, nothing fails).
Result<void> load_segmentation_asset(const std::shared_ptr<Engine>& engine, const std::filesystem::path& path);

Result<void> load_stem_bigram_asset(const std::shared_ptr<Engine>& engine, const std::filesystem::path& path);
Result<void> load_num_bigram_asset(const std::shared_ptr<Engine>& engine, const std::filesystem::path& path);

}  // namespace tavn
