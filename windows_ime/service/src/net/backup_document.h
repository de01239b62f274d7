// SPDX-License-Identifier: Apache-2.0
#pragma once
// A cloud backup of one language as it travels: a compact JSON document with its keys in byte
// order, packed as one gzip member, and the member's SHA-256.
#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "ime_core/base/result.h"
#include "net/backup_phrase.h"
#include "settings/settings.h"

namespace tavn {

inline constexpr int kBackupFormatVersion = 1;

struct BackupArchive {
  std::string bytes;
  std::string checksum;  // sha256_hex of bytes
};

// "2025-02-01T08:05:09Z"
std::string backup_created_at(std::chrono::system_clock::time_point at);

// The document's text: "createdAt", "lang", "phrases" in list order, "settings" without the
// device-local keys, "userModel" (lexicon, "" for none), "v" 1. A text that is not UTF-8 fails with
// "备份包序列化失败：…".
Result<std::string> backup_document_text(std::string_view lang, std::string_view lexicon, const Settings& settings,
                                         const std::vector<BackupPhrase>& phrases,
                                         std::chrono::system_clock::time_point created);

// The document packed and summed; the packing's failures as gzip_archive words them.
Result<BackupArchive> build_backup_document(std::string_view lang, std::string_view lexicon, const Settings& settings,
                                            const std::vector<BackupPhrase>& phrases,
                                            std::chrono::system_clock::time_point created);

}  // namespace tavn
