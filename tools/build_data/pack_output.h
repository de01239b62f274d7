// SPDX-License-Identifier: Apache-2.0
#pragma once
// A built language folder becomes the shipped "<lang>.imp" with its NOTICE beside it.
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "build_data/build_data.h"

namespace tavn::builddata {

inline constexpr std::string_view kPackVersionText = "default-data-1";
inline constexpr std::string_view kNoticeMemberName = "NOTICE";

struct MemberSize {
  std::string name;
  std::uint64_t bytes = 0;
};

// The NOTICE: where the data came from, under which licences, and what the pack holds.
std::string notice_text(const LanguageBuild& build, const std::vector<MemberSize>& members);

struct WrittenPack {
  std::filesystem::path pack;
  std::filesystem::path notice;
  std::uint64_t pack_bytes = 0;
  std::vector<MemberSize> members;  // the folder's files, by name
};

// Packs every regular file of the folder, in name order, plus the NOTICE as a member, into
// "<out>/<lang>.imp" (one zstd frame per member, within the reader's window limit) and writes
// "<out>/<lang>.NOTICE". Throws std::runtime_error when a file cannot be read or written.
WrittenPack write_language_pack(const LanguageBuild& build, const std::filesystem::path& folder,
                                const std::filesystem::path& out, int zstd_level);

}  // namespace tavn::builddata
