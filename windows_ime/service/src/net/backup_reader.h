// SPDX-License-Identifier: Apache-2.0
#pragma once
// A downloaded cloud backup read back into what a restore applies: the archive unpacked within a
// bound, the document parsed, its format version and the types of its parts checked, and its
// phrases read leniently, since a backup from another build may carry elements this one would
// not have written.
#include <cstddef>
#include <string_view>

#include "ime_core/base/result.h"
#include "ime_core/json/json.h"
#include "net/gzip_archive.h"
#include "net/settings_restore.h"

namespace tavn {

inline constexpr std::string_view kBackupUnparsableText = "云端备份无法解析，请重新备份";
inline constexpr std::string_view kBackupFromNewerVersionText = "该备份来自更新版本的输入法，请先升级";
inline constexpr std::string_view kBackupVersionInvalidText = "云端备份版本无效";
inline constexpr std::string_view kBackupFieldTypeInvalidText = "云端备份的字段类型无效";

// The phrases of a document's "phrases" array. An element without a non-blank "text", or without
// both "id" and "code", is skipped; the id falls back to "c:" and the code lower-cased, the shortcut
// to the code, the sort order to the element's index (skipped elements counted).
std::vector<BackupPhrase> read_backup_phrases(const JsonValue& phrases);

// The plan of a backup archive, or the text that refuses it: "云端备份不是有效的压缩包" and "云端备份过大"
// (more than unpack_limit bytes) as unpack_archive words them, then the texts above. "v" must be
// an integer written as such, 1 to 2^63-1; only 1 is read. Keys the plan does not use are ignored.
Result<RestorePlan> read_backup_archive(std::string_view archive, std::size_t unpack_limit = kArchiveUnpackLimit);

}  // namespace tavn
