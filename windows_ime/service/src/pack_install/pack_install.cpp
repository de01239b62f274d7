// SPDX-License-Identifier: Apache-2.0
#include "pack_install/pack_install.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <system_error>

#include <fmt/format.h>

#include "ime_core/pack/pack.h"
#include "ime_core/pack_stream/pack_stream.h"
#include "ime_core/platform/file_replace.h"
#include "ime_core/platform/file_system.h"
#include "ime_core/platform/os_text.h"
#include "ime_core/sha256/sha256.h"
#include "pack_install/install_ledger.h"
#include "pack_install/overlay_dirs.h"
#include "platform/dir_exchange.h"

namespace tavn {
namespace {

namespace fs = std::filesystem;

bool is_regular_file_at(const fs::path& path) {
  auto info = path_info(path);
  return info && info->regular;
}

bool metadata_readable(const fs::path& path) { return path_info(path).has_value(); }

// Puts the assembled side folder in place of the installed one. When the old folder cannot be
// swapped out in one step (a file system without exchange), it is renamed aside and renamed back
// if the new one cannot take its place, so a failure never leaves the language without a folder.
Result<void> replace_language_dir(const fs::path& side, const fs::path& installed, const fs::path& aside,
                                  const DirExchange& exchange) {
  if (!metadata_readable(installed)) {
    if (std::rename(side.c_str(), installed.c_str()) != 0) return fail(fmt::format("词库目录改名失败：{}", os_text(errno)));
    return {};
  }
  Result<bool> exchanged = exchange(side, installed);
  if (!exchanged) return fail(fmt::format("词库目录改名失败：{}", exchanged.error()));
  if (!*exchanged) {
    std::error_code ignored;
    fs::remove_all(aside, ignored);
    if (std::rename(installed.c_str(), aside.c_str()) != 0) {
      return fail(fmt::format("清理旧词库目录失败：{}", os_text(errno)));
    }
    if (std::rename(side.c_str(), installed.c_str()) != 0) {
      const int error = errno;
      std::rename(aside.c_str(), installed.c_str());
      return fail(fmt::format("词库目录改名失败：{}", os_text(error)));
    }
    fs::remove_all(aside, ignored);
    return {};
  }
  // The side folder now holds the old installation; what cannot be removed now goes when the
  // installation is next reused or replaced.
  std::error_code ignored;
  fs::remove_all(side, ignored);
  return {};
}

// An installation killed midway leaves its side folder, which after the exchange holds the old
// installation whole, or the old folder renamed aside. Only these names of this language go:
// whatever else is in the packs folder is not the installer's to remove.
void remove_install_leftovers(const PackDirs& dirs, std::string_view lang) {
  std::error_code ignored;
  fs::remove_all(dirs.side_dir(lang), ignored);
  fs::remove_all(dirs.aside_dir(lang), ignored);
}

bool usable_as_installed(const PackDirs& dirs, std::string_view lang) {
  auto ledger = load_install_ledger(dirs.installed_root, lang);
  return ledger && quick_check_installed(dirs.installed_root, lang, *ledger);
}

}  // namespace

fs::path PackDirs::shipped_pack(std::string_view lang) const { return bundle_dir / fmt::format("{}.imp", lang); }
fs::path PackDirs::language_dir(std::string_view lang) const { return installed_root / lang; }
fs::path PackDirs::side_dir(std::string_view lang) const { return installed_root / fmt::format("{}.part", lang); }
fs::path PackDirs::aside_dir(std::string_view lang) const { return installed_root / fmt::format("{}.old", lang); }
fs::path PackDirs::lock_file(std::string_view lang) const {
  return installed_root / ".locks" / fmt::format("{}.lock", lang);
}

Result<FileLock> lock_language_pack_dir(const PackDirs& dirs, std::string_view lang) {
  const fs::path path = dirs.lock_file(lang);
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  if (ec) return fail(fmt::format("{} 词库锁文件打开失败：{}", lang, ec.message()));
  auto lock = FileLock::open(path);
  if (!lock) return fail(fmt::format("{} 词库锁文件打开失败：{}", lang, lock.error()));
  if (auto locked = lock->lock_exclusive(); !locked) return fail(fmt::format("{} 词库锁定失败：{}", lang, locked.error()));
  return lock;
}

void release_dir_lock(FileLock lock) { (void)lock.unlock(); }

Result<void> install_language_pack(const PackDirs& dirs, std::string_view lang, const std::string& pack_sha256,
                                   LogSink& log, const DirExchange& exchange) {
  const fs::path side = dirs.side_dir(lang);
  std::error_code ec;
  fs::remove_all(side, ec);
  ec.clear();
  fs::create_directories(side, ec);
  if (ec) return fail(fmt::format("建解封目录失败：{}", ec.message()));
  const auto started = std::chrono::steady_clock::now();

  auto extraction = extract_distribution_pack(dirs.shipped_pack(lang), side);
  if (!extraction) return fail(fmt::format("{} 分发包解封失败：{}", lang, extraction.error()));
  if (auto marked = write_verified_marker(side / kVerifiedMarkerName); !marked) {
    return fail(fmt::format("写校验标记失败：{}", marked.error()));
  }
  Ledger ledger{extraction->pack_version_text, pack_sha256, extraction->files.size(), std::move(extraction->files)};
  if (auto written = write_install_ledger(side / kLedgerFileName, serialize_install_ledger(ledger)); !written) {
    return fail(fmt::format("写安装台账失败：{}", written.error()));
  }
  // The members' names in the side folder reach the disk before it becomes the installation.
  if (auto flushed = flush_file(side); !flushed) return fail(fmt::format("写安装台账失败：{}", flushed.error()));
  if (auto migrated = migrate_overlays_dir(dirs.installed_root, lang); !migrated) return migrated;
  if (auto replaced = replace_language_dir(side, dirs.language_dir(lang), dirs.aside_dir(lang), exchange); !replaced) {
    return replaced;
  }
  // The swap itself is done; a failure to make it durable only means a later start may find
  // the old folder and install again.
  (void)flush_file(dirs.installed_root);

  const auto elapsed = std::chrono::steady_clock::now() - started;
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(elapsed);
  const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed - seconds);
  log.write(LogLevel::Info, fmt::format("{} 词库解封完成：version={} 文件数={} 耗时 {} ms", lang,
                                        ledger.pack_version, ledger.installed_files.size(),
                                        seconds.count() * 1000 + nanos.count() / 1000000));
  return {};
}

Result<fs::path> settle_language_pack(const PackDirs& dirs, std::string_view lang, LogSink& log,
                                      const DirExchange& exchange) {
  const auto settled = [&] {
    remove_install_leftovers(dirs, lang);
    return dirs.language_dir(lang);
  };
  const fs::path pack_path = dirs.shipped_pack(lang);
  if (!is_regular_file_at(pack_path)) {
    if (usable_as_installed(dirs, lang)) return settled();
    return fail(fmt::format("{} 既没有分发包（{}）也没有已解封词库", lang, pack_path.string()));
  }
  auto pack = open_dictionary_pack(pack_path);
  if (!pack) return fail(fmt::format("{} 分发包头部读取失败：{}", lang, pack.error()));
  if (pack->pack_language != lang) {
    return fail(fmt::format("{} 分发包里装的是 {}（包名与内容不符）", lang, pack->pack_language));
  }
  auto digest = file_sha256_hex(pack_path);
  if (!digest) return fail(std::move(digest.error()));

  if (auto ledger = load_install_ledger(dirs.installed_root, lang)) {
    if (ledger->bundled_archive_sha256 == *digest && ledger->pack_version == pack->pack_version_text &&
        quick_check_installed(dirs.installed_root, lang, *ledger)) {
      return settled();
    }
    log.write(LogLevel::Info, fmt::format("{} 词库内容或安装状态变化（{} → {}），重新解封", lang, ledger->pack_version,
                                          pack->pack_version_text));
  }
  if (auto installed = install_language_pack(dirs, lang, *digest, log, exchange); !installed) {
    return fail(installed.error());
  }
  return settled();
}

Result<fs::path> prepare_language_pack(const PackDirs& dirs, std::string_view lang, LogSink& log,
                                       const DirExchange& exchange) {
  auto lock = lock_language_pack_dir(dirs, lang);
  if (!lock) return fail(std::move(lock.error()));
  auto settled = settle_language_pack(dirs, lang, log, exchange);
  release_dir_lock(std::move(*lock));
  return settled;
}

}  // namespace tavn
