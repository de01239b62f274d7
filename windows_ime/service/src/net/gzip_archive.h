// SPDX-License-Identifier: Apache-2.0
#pragma once
// The one gzip member a cloud backup or lexicon snapshot travels in. The header carries no time
// and no name, so that one document always gives the same archive and checksum; unpacking is
// bounded, because a few kilobytes of download can expand to gigabytes.
#include <cstddef>
#include <string>
#include <string_view>

#include "ime_core/base/result.h"

namespace tavn {

inline constexpr std::string_view kArchiveInvalidText = "云端备份不是有效的压缩包";
inline constexpr std::string_view kArchiveTooLargeText = "云端备份过大";

// The most bytes a download body may bring and an archive may unpack to.
inline constexpr std::size_t kArchiveDownloadLimit = std::size_t{64} << 20;
inline constexpr std::size_t kArchiveUnpackLimit = std::size_t{256} << 20;

// Level 6; header 1f 8b 08 00 00000000 00 ff. Fails with "压缩失败：…" or "压缩收尾失败：…".
Result<std::string> gzip_archive(std::string_view bytes);

// The member's content. Not a gzip member, a member cut short or followed by anything: "云端备份不是有效
// 的压缩包"; more than output_limit bytes: "云端备份过大".
Result<std::string> unpack_archive(std::string_view bytes, std::size_t output_limit = kArchiveUnpackLimit);

}  // namespace tavn
