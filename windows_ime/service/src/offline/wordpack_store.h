// SPDX-License-Identifier: Apache-2.0
#pragma once
// The word-pack store: one folder per language, <packs>/.overlays/<code>, holding manifest.json,
// hotwords.tsv and one <id>.tsv per installed pack. Every operation runs on its caller's thread
// and writes its WARN lines to the log it is given.
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

#include "ime_core/base/result.h"
#include "language/language.h"
#include "log/log_sink.h"
#include "offline/wordpack_manifest.h"

namespace tavn {

inline constexpr std::string_view kWordPackWriteFailed = "词包落盘失败：";
inline constexpr std::string_view kWordPackManifestWriteFailed = "云词库清单落盘失败：";
inline constexpr std::string_view kHotwordsWriteFailed = "热词落盘失败：";
inline constexpr std::string_view kWordPackManifestDamaged = "云词库清单损坏，已另存为 manifest.json.bad";

// The six languages that take word packs, by their exact code; every other text is none.
std::optional<Language> wordpack_language(std::string_view code);

// The language folder, after moving an older <packs>/<code>/overlays there (its failure is a
// WARN line, and the path is returned all the same).
std::filesystem::path wordpack_dir(const std::filesystem::path& packs_dir, std::string_view code, LogSink& log);
std::filesystem::path hotwords_file_path(const std::filesystem::path& packs_dir, std::string_view code, LogSink& log);
// <dir>/<id>.tsv; touches no file. Callers pass an id that is_file_name_component accepts.
std::filesystem::path wordpack_tsv_path(const std::filesystem::path& packs_dir, std::string_view code,
                                        std::string_view id, LogSink& log);

// Read-modify-writes of one language folder take turns through this lock; the operations below
// take it themselves, so a caller that holds it calls only the reads and the manifest write.
std::unique_lock<std::mutex> lock_wordpack_dir(const std::filesystem::path& packs_dir, std::string_view code);

// The manifest by the lenient reading rules: a missing or damaged file is the empty manifest.
WordPackManifest read_wordpack_manifest(const std::filesystem::path& packs_dir, std::string_view code, LogSink& log);
// Replaces manifest.json whole. A manifest.json that is there but does not read is first kept as
// manifest.json.bad (the WARN line "云词库清单损坏，已另存为 manifest.json.bad"), so that the
// records it held are not lost for good. A failure is the WARN line and the error
// "云词库清单落盘失败：<error>"; a damaged file that cannot be kept aside is not replaced.
Result<void> write_wordpack_manifest(const std::filesystem::path& packs_dir, std::string_view code,
                                     const WordPackManifest& manifest, LogSink& log);

// The installed packs, newest download first (then by id). Packs whose file is gone are dropped
// from the manifest, which is rewritten only when one was.
std::vector<WordPackInstalled> list_wordpacks(const std::filesystem::path& packs_dir, std::string_view code,
                                              LogSink& log);

// The stored hot-word state while hotwords.tsv exists as a file; none otherwise.
std::optional<HotState> read_hotword_state(const std::filesystem::path& packs_dir, std::string_view code,
                                           LogSink& log);

// Stores a hot-word fetch: the new list (text) or, after a not-modified reply, none, which keeps
// the file and its entry count. A failed file write is the WARN line "热词落盘失败：<error>" and
// leaves the manifest as it was.
void save_hotwords(const std::filesystem::path& packs_dir, std::string_view code, std::optional<std::string_view> text,
                   std::string_view etag, std::uint64_t now_ms, LogSink& log);

// Stores a downloaded pack (the caller has put the download's x-version into item.version):
// <id>.tsv written whole, then the manifest record (enabled kept from an existing record, else
// true; sha256 and entry_count from body; etag and downloaded_at as given). The error is
// "词包落盘失败：<OS text>" (nothing changed) or "云词库清单落盘失败：<OS text>" (the .tsv stays;
// the next install rewrites the record). An id that is no single file-name component is refused
// before any file is written.
Result<WordPackInstalled> install_wordpack(const std::filesystem::path& packs_dir, std::string_view code,
                                           const WordPackMeta& item, std::string_view body, std::string_view etag,
                                           std::uint64_t now_ms, LogSink& log);

}  // namespace tavn
