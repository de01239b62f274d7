// SPDX-License-Identifier: Apache-2.0
#include "offline/wordpack_store.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>

#include "data_files/file_transaction.h"
#include "data_files/read_data_file.h"
#include "ime_core/platform/os_text.h"
#include "net/sha256_hex.h"
#include "pack_install/overlay_dirs.h"

namespace tavn {
namespace fs = std::filesystem;

namespace {

// Keeps each language's packs and hot-word list on disk, with a manifest that describes them.
// Operations that change the folder take its lock, resolve the folder, read the manifest, change
// it in memory and write it back whole. New list text is written before the manifest, so a failed
// text write leaves the old records standing. Reads treat a missing or damaged manifest as empty,
// and the write path moves a damaged one aside before replacing it.
fs::path tsv_path(const fs::path& dir, std::string_view id) {
  // The suffix is appended, not set as an extension, so the id "a.b" gives "a.b.tsv" and keeps its
  // own dot.
  std::string name(id);
  name += ".tsv";
  return dir / name;
}

fs::path manifest_path(const fs::path& dir) { return dir / "manifest.json"; }
fs::path hotwords_path(const fs::path& dir) { return dir / "hotwords.tsv"; }

// A path that exists and is not a folder; one that cannot be queried is not.
bool is_present_file(const fs::path& path) {
  std::error_code error;
  // Symbolic links are followed, so a link counts as what it points to.
  const fs::file_status status = fs::status(path, error);
  if (error) return false;
  return status.type() != fs::file_type::not_found && status.type() != fs::file_type::directory;
}

// Missing, unreadable and damaged files all look the same to the caller here; only
// keep_damaged_manifest tells them apart.
WordPackManifest read_manifest_in(const fs::path& dir) {
  const std::optional<std::string> text = read_data_file_or_none(manifest_path(dir));
  return text ? parse_wordpack_manifest(*text) : WordPackManifest{};
}

// A manifest.json that is there and reads as text but is no manifest reads as empty, so the write
// about to replace it would drop its records for good: it is moved aside first. A file that cannot
// be read at all is left to the write, which then fails on it as well.
Result<void> keep_damaged_manifest(const fs::path& dir, LogSink& log) {
  const fs::path path = manifest_path(dir);
  const auto text = read_data_file(path);
  // Nothing needs moving when the file cannot be read, is absent or parses.
  if (!text || !*text || parse_wordpack_manifest_or_none(**text)) return {};
  std::error_code error;
  // A rename replaces its target, so only the latest damaged manifest is kept.
  fs::rename(path, dir / "manifest.json.bad", error);
  if (error) return std::unexpected(os_error_text(error.value()));
  log.write(LogLevel::Warn, std::string(kWordPackManifestDamaged));
  return {};
}

Result<void> write_manifest_in(const fs::path& dir, const WordPackManifest& manifest, LogSink& log) {
  std::error_code ignored;
  fs::create_directories(dir, ignored);  // the write reports what keeps it from the folder
  Result<void> written = keep_damaged_manifest(dir, log);
  // Runs only once a damaged file is out of the way; otherwise the failed move becomes the error
  // below and the old file stays.
  if (written) written = write_file_atomic(manifest_path(dir), as_bytes(serialize_wordpack_manifest(manifest)));
  if (!written) {
    // Both kinds of failure get the same prefix and are logged here, so callers can drop the
    // result without losing the message.
    std::string failure = std::string(kWordPackManifestWriteFailed) + written.error();
    log.write(LogLevel::Warn, failure);
    return std::unexpected(std::move(failure));
  }
  return {};
}

// Newest download first; equal times by id, in byte order.
bool listed_before(const WordPackInstalled& a, const WordPackInstalled& b) {
  if (a.downloaded_at != b.downloaded_at) return a.downloaded_at > b.downloaded_at;
  return a.id < b.id;
}

}  // namespace

std::optional<Language> wordpack_language(std::string_view code) {
  const std::optional<Language> language = language_from_code(code);
  // An unknown code is an empty optional, which is unequal to Latin and so falls through to be
  // returned as none.
  if (language == Language::Latin) return std::nullopt;
  return language;
}

fs::path wordpack_dir(const fs::path& packs_dir, std::string_view code, LogSink& log) {
  // This can move a folder, so list_wordpacks, save_hotwords and install_wordpack call it only
  // after taking the lock.
  if (auto moved = migrate_overlays_dir(packs_dir, code); !moved) log.write(LogLevel::Warn, moved.error());
  return overlays_dir(packs_dir, code);
}

// Asking for the path goes through wordpack_dir, so it can run the migration and log its failure.
fs::path hotwords_file_path(const fs::path& packs_dir, std::string_view code, LogSink& log) {
  return hotwords_path(wordpack_dir(packs_dir, code, log));
}

fs::path wordpack_tsv_path(const fs::path& packs_dir, std::string_view code, std::string_view id, LogSink& log) {
  return tsv_path(wordpack_dir(packs_dir, code, log), id);
}

std::unique_lock<std::mutex> lock_wordpack_dir(const fs::path& packs_dir, std::string_view code) {
  // Never freed: a background refresh may still hold one while the process ends.
  static auto* guard = new std::mutex;
  // Entries are never erased and each mutex has its own allocation, so the pointer taken below
  // stays valid after guard is released.
  static auto* locks = new std::map<std::string, std::unique_ptr<std::mutex>>;
  std::mutex* dir_lock = nullptr;
  {
    std::lock_guard held(*guard);
    // The key comes from overlays_dir, not wordpack_dir, so no folder is moved before the lock is
    // held. Normalizing makes "packs/./x" and "packs/x" share one mutex.
    std::unique_ptr<std::mutex>& slot = (*locks)[overlays_dir(packs_dir, code).lexically_normal().string()];
    if (!slot) slot = std::make_unique<std::mutex>();
    dir_lock = slot.get();
  }
  // Locked outside the guarded block, so waiting for one language does not hold up another. The
  // mutex is not recursive: a holder must not call an operation that locks the same folder.
  return std::unique_lock(*dir_lock);
}

WordPackManifest read_wordpack_manifest(const fs::path& packs_dir, std::string_view code, LogSink& log) {
  return read_manifest_in(wordpack_dir(packs_dir, code, log));
}

// Takes no lock. A caller that changes a manifest must hold lock_wordpack_dir from its read to
// this write, or a record saved in between is overwritten.
Result<void> write_wordpack_manifest(const fs::path& packs_dir, std::string_view code,
                                     const WordPackManifest& manifest, LogSink& log) {
  return write_manifest_in(wordpack_dir(packs_dir, code, log), manifest, log);
}

std::vector<WordPackInstalled> list_wordpacks(const fs::path& packs_dir, std::string_view code, LogSink& log) {
  const auto held = lock_wordpack_dir(packs_dir, code);
  const fs::path dir = wordpack_dir(packs_dir, code, log);
  WordPackManifest manifest = read_manifest_in(dir);
  // Only pack records are filtered; the hot-word state stays in the manifest and is written back
  // with it.
  const std::size_t dropped =
      std::erase_if(manifest.packs, [&dir](const auto& entry) { return !is_present_file(tsv_path(dir, entry.first)); });
  // If this write fails, the returned list is still filtered, and the next call finds the same
  // files gone and tries again.
  if (dropped > 0) (void)write_manifest_in(dir, manifest, log);  // its failure is the WARN line
  std::vector<WordPackInstalled> packs;
  packs.reserve(manifest.packs.size());
  // The records are moved out only after the write above, which still needs them.
  for (auto& [id, pack] : manifest.packs) packs.push_back(std::move(pack));
  std::sort(packs.begin(), packs.end(), listed_before);
  return packs;
}

std::optional<HotState> read_hotword_state(const fs::path& packs_dir, std::string_view code, LogSink& log) {
  const fs::path dir = wordpack_dir(packs_dir, code, log);
  // The manifest may still hold a state whose list is gone; it is not reported.
  if (!is_present_file(hotwords_path(dir))) return std::nullopt;
  return read_manifest_in(dir).hotwords;
}

void save_hotwords(const fs::path& packs_dir, std::string_view code, std::optional<std::string_view> text,
                   std::string_view etag, std::uint64_t now_ms, LogSink& log) {
  const auto held = lock_wordpack_dir(packs_dir, code);
  const fs::path dir = wordpack_dir(packs_dir, code, log);
  std::error_code ignored;
  fs::create_directories(dir, ignored);
  WordPackManifest manifest = read_manifest_in(dir);
  // Carried over for a not-modified reply: 120 recorded entries stay 120 while the time moves to
  // now_ms. Without an earlier state the count is 0.
  std::uint64_t count = manifest.hotwords ? manifest.hotwords->entry_count : 0;
  if (text) {
    if (auto written = write_file_atomic(hotwords_path(dir), as_bytes(*text)); !written) {
      log.write(LogLevel::Warn, std::string(kHotwordsWriteFailed) + written.error());
      return;
    }
    count = wordpack_entry_count(*text);
  }
  // The etag is replaced even when the text is kept, so the caller must pass the one to remember.
  manifest.hotwords = HotState{std::string(etag), now_ms, count};
  (void)write_manifest_in(dir, manifest, log);  // its failure is the WARN line
}

Result<WordPackInstalled> install_wordpack(const fs::path& packs_dir, std::string_view code, const WordPackMeta& item,
                                           std::string_view body, std::string_view etag, std::uint64_t now_ms,
                                           LogSink& log) {
  // The id becomes a file name, so it is checked before the lock, the folder and the write.
  if (!is_file_name_component(item.id)) {
    return std::unexpected(std::string(kWordPackWriteFailed) + "pack id is not a file name");
  }
  const auto held = lock_wordpack_dir(packs_dir, code);
  const fs::path dir = wordpack_dir(packs_dir, code, log);
  std::error_code ignored;
  fs::create_directories(dir, ignored);  // the write reports what keeps it from the folder
  if (auto written = write_file_atomic(tsv_path(dir, item.id), as_bytes(body)); !written) {
    // Unlike a manifest failure, this one is not logged here; the caller gets it only as the
    // error.
    return std::unexpected(std::string(kWordPackWriteFailed) + written.error());
  }
  // Read under the same lock as the write below, so the records of other packs survive.
  WordPackManifest manifest = read_manifest_in(dir);
  const auto existing = manifest.packs.find(item.id);
  WordPackInstalled record;
  record.id = item.id;
  record.name = item.name;
  record.category = item.category;
  record.description = item.description;
  record.version = item.version;
  // The digest and the count come from body, not from item, so the record describes the stored
  // bytes even where the catalogue's figures differ.
  record.sha256 = sha256_hex(body);
  record.entry_count = wordpack_entry_count(body);
  record.enabled = existing == manifest.packs.end() || existing->second.enabled;  // an update keeps the user's choice
  record.etag = std::string(etag);
  record.downloaded_at = now_ms;
  manifest.packs.insert_or_assign(item.id, record);
  if (auto saved = write_manifest_in(dir, manifest, log); !saved) return std::unexpected(std::move(saved.error()));
  return record;
}

}  // namespace tavn
