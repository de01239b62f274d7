// SPDX-License-Identifier: Apache-2.0
#pragma once
// The install ledger "installed.json" of an installed language folder, the "verified.ok" marker,
// and the quick check that decides whether an installed folder can be used without hashing it.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ime_core/base/result.h"
#include "ime_core/pack_stream/pack_stream.h"

namespace tavn {

inline constexpr std::string_view kLedgerFileName = "installed.json";
inline constexpr std::string_view kVerifiedMarkerName = "verified.ok";
inline constexpr std::string_view kZhInputPreviewName = "zh_input_preview.bin";

struct Ledger {
  std::string pack_version;
  std::optional<std::string> bundled_archive_sha256;
  std::uint64_t files = 0;  // as read; the installer writes installed_files.size()
  std::vector<InstalledFile> installed_files;

  bool operator==(const Ledger&) const = default;
};

// The ledger's text: keys in any order, unknown keys ignored, "bundled_archive_sha256" optional
// or null; nothing when any other rule of the format is broken. No reason is ever shown.
std::optional<Ledger> parse_install_ledger(std::string_view text);

// Reads <installed_root>/<lang>/installed.json whole; a missing file is as unreadable as any.
std::optional<Ledger> load_install_ledger(const std::filesystem::path& installed_root, std::string_view lang);

// Compact JSON, keys in the format's order. Cannot fail.
std::string serialize_install_ledger(const Ledger& ledger);

// Create or truncate, then write; the errors are the OS texts.
Result<void> write_install_ledger(const std::filesystem::path& path, std::string_view bytes);
Result<void> write_verified_marker(const std::filesystem::path& path);

// True when the folder <installed_root>/<lang> holds what the ledger lists (names, sizes) with
// its verified marker, and the ledger itself is well formed for lang. No file is hashed.
bool quick_check_installed(const std::filesystem::path& installed_root, std::string_view lang, const Ledger& ledger);

// 64 characters, each 0-9 or a-f.
bool is_lower_hex_sha256(std::string_view text);

}  // namespace tavn
