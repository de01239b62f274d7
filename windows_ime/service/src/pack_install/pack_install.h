// SPDX-License-Identifier: Apache-2.0
#pragma once
// Making sure a language's installed folder holds exactly the files of its shipped pack: reused
// when its ledger names the same pack and a quick check passes, otherwise installed afresh
// through a side folder that takes the old folder's place only when every step succeeded.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "ime_core/base/result.h"
#include "ime_core/platform/file_lock.h"
#include "log/log_sink.h"
#include "platform/dir_exchange.h"

namespace tavn {

struct PackDirs {
  std::filesystem::path bundle_dir;      // the shipped "<lang>.imp" packs
  std::filesystem::path installed_root;  // the data folder's "packs"

  std::filesystem::path shipped_pack(std::string_view lang) const;
  std::filesystem::path language_dir(std::string_view lang) const;
  std::filesystem::path side_dir(std::string_view lang) const;   // "<lang>.part"
  std::filesystem::path aside_dir(std::string_view lang) const;  // "<lang>.old"
  std::filesystem::path lock_file(std::string_view lang) const;  // ".locks/<lang>.lock"
};

// Swaps two folders' names in one step, as exchange_dirs does; a test stands in one that fails
// or that reports a file system without exchange.
using DirExchange = std::function<Result<bool>(const std::filesystem::path& a, const std::filesystem::path& b)>;

// Waits for the exclusive lock on the language's pack-folder lock file, creating it when needed.
Result<FileLock> lock_language_pack_dir(const PackDirs& dirs, std::string_view lang);

// Unlocks and closes; a failure to unlock is of no consequence, since closing releases it too.
void release_dir_lock(FileLock lock);

// The decision and, when needed, the installation. The caller holds the language's lock.
// Answers the installed language folder, or the language's load error. Once the language has its
// folder, reused or installed, the side folders an interrupted installation left (<lang>.part,
// <lang>.old) go; nothing else in the packs folder is touched.
Result<std::filesystem::path> settle_language_pack(const PackDirs& dirs, std::string_view lang, LogSink& log,
                                                   const DirExchange& exchange = exchange_dirs);

// Installs the shipped pack into <lang>.part and puts it in place of <lang>: by exchange, or where
// the file system cannot exchange, by renaming the old folder aside to <lang>.old first. The caller
// holds the language's lock; pack_sha256 is the digest of the shipped pack.
Result<void> install_language_pack(const PackDirs& dirs, std::string_view lang, const std::string& pack_sha256,
                                   LogSink& log, const DirExchange& exchange = exchange_dirs);

// lock_language_pack_dir, settle_language_pack, release_dir_lock: the load thread's first step.
Result<std::filesystem::path> prepare_language_pack(const PackDirs& dirs, std::string_view lang, LogSink& log,
                                                    const DirExchange& exchange = exchange_dirs);

}  // namespace tavn
