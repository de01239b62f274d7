#include "offline/wordpack_store.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>

#include "data_files/file_transaction.h"
#include "data_files/read_data_file.h"
#include "pack_install/overlay_dirs.h"

namespace tavn {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kManifestWriteFailed = "云词库清单落盘失败：";
constexpr std::string_view kHotwordsWriteFailed = "热词落盘失败：";

fs::path tsv_path(const fs::path& dir, std::string_view id) {
  std::string name(id);
  name += ".tsv";
  return dir / name;
}

fs::path manifest_path(const fs::path& dir) { return dir / "manifest.json"; }
fs::path hotwords_path(const fs::path& dir) { return dir / "hotwords.tsv"; }

// A path that exists and is not a folder; one that cannot be queried is not.
bool is_present_file(const fs::path& path) {
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  if (error) return false;
  return status.type() != fs::file_type::not_found && status.type() != fs::file_type::directory;
}

WordPackManifest read_manifest_in(const fs::path& dir) {
  const std::optional<std::string> text = read_data_file_or_none(manifest_path(dir));
  return text ? parse_wordpack_manifest(*text) : WordPackManifest{};
}

void write_manifest_in(const fs::path& dir, const WordPackManifest& manifest, LogSink& log) {
  std::error_code ignored;
  fs::create_directories(dir, ignored);  // the write reports what keeps it from the folder
  const std::string text = serialize_wordpack_manifest(manifest);
  if (auto written = write_file_atomic(manifest_path(dir), as_bytes(text)); !written) {
    log.write(LogLevel::Warn, std::string(kManifestWriteFailed) + written.error());
  }
}

// Newest download first; equal times by id, in byte order.
bool listed_before(const WordPackInstalled& a, const WordPackInstalled& b) {
  if (a.downloaded_at != b.downloaded_at) return a.downloaded_at > b.downloaded_at;
  return a.id < b.id;
}

}  // namespace

std::optional<Language> wordpack_language(std::string_view code) {
  const std::optional<Language> language = language_from_code(code);
  if (language == Language::Latin) return std::nullopt;
  return language;
}

fs::path wordpack_dir(const fs::path& packs_dir, std::string_view code, LogSink& log) {
  if (auto moved = migrate_overlays_dir(packs_dir, code); !moved) log.write(LogLevel::Warn, moved.error());
  return overlays_dir(packs_dir, code);
}

fs::path hotwords_file_path(const fs::path& packs_dir, std::string_view code, LogSink& log) {
  return hotwords_path(wordpack_dir(packs_dir, code, log));
}

fs::path wordpack_tsv_path(const fs::path& packs_dir, std::string_view code, std::string_view id, LogSink& log) {
  return tsv_path(wordpack_dir(packs_dir, code, log), id);
}

std::unique_lock<std::mutex> lock_wordpack_dir(const fs::path& packs_dir, std::string_view code) {
  // Never freed: a background refresh may still hold one while the process ends.
  static auto* guard = new std::mutex;
  static auto* locks = new std::map<std::string, std::unique_ptr<std::mutex>>;
  std::mutex* dir_lock = nullptr;
  {
    std::lock_guard held(*guard);
    std::unique_ptr<std::mutex>& slot = (*locks)[overlays_dir(packs_dir, code).lexically_normal().string()];
    if (!slot) slot = std::make_unique<std::mutex>();
    dir_lock = slot.get();
  }
  return std::unique_lock(*dir_lock);
}

WordPackManifest read_wordpack_manifest(const fs::path& packs_dir, std::string_view code, LogSink& log) {
  return read_manifest_in(wordpack_dir(packs_dir, code, log));
}

void write_wordpack_manifest(const fs::path& packs_dir, std::string_view code, const WordPackManifest& manifest,
                             LogSink& log) {
  write_manifest_in(wordpack_dir(packs_dir, code, log), manifest, log);
}

std::vector<WordPackInstalled> list_wordpacks(const fs::path& packs_dir, std::string_view code, LogSink& log) {
  const auto held = lock_wordpack_dir(packs_dir, code);
  const fs::path dir = wordpack_dir(packs_dir, code, log);
  WordPackManifest manifest = read_manifest_in(dir);
  const std::size_t dropped =
      std::erase_if(manifest.packs, [&dir](const auto& entry) { return !is_present_file(tsv_path(dir, entry.first)); });
  if (dropped > 0) write_manifest_in(dir, manifest, log);
  std::vector<WordPackInstalled> packs;
  packs.reserve(manifest.packs.size());
  for (auto& [id, pack] : manifest.packs) packs.push_back(std::move(pack));
  std::sort(packs.begin(), packs.end(), listed_before);
  return packs;
}

std::optional<HotState> read_hotword_state(const fs::path& packs_dir, std::string_view code, LogSink& log) {
  const fs::path dir = wordpack_dir(packs_dir, code, log);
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
  std::uint64_t count = manifest.hotwords ? manifest.hotwords->entry_count : 0;
  if (text) {
    if (auto written = write_file_atomic(hotwords_path(dir), as_bytes(*text)); !written) {
      log.write(LogLevel::Warn, std::string(kHotwordsWriteFailed) + written.error());
      return;
    }
    count = wordpack_entry_count(*text);
  }
  manifest.hotwords = HotState{std::string(etag), now_ms, count};
  write_manifest_in(dir, manifest, log);
}

}  // namespace tavn
