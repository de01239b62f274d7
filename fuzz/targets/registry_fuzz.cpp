// SPDX-License-Identifier: Apache-2.0
// The registry stand-in's hive readers: a hive file is one anyone may have edited, so any bytes read
// as a hive or as none, never a crash. What reads as a hive is looked up and enumerated key by key
// (every ancestor of a key exists and names the next part of its path among its subkeys), and
// written back it reads as the same hive, which writing again leaves byte for byte as it is.
// The updater's InstallRoot lookup in the machine hive answers, in both views, what the hive holds:
// its string exactly, 1630 for a value of another kind, 2 for none or for a document that is no hive.
// The machine hive's string reader (the settings program's InstallDir) answers the hive's string or
// none, and reads back what a write of the key's value put there.
//
// Input: the document, then optionally "\x1F" and a key path, "\x1F" and a value name, "\x1F" and
// a string value (the separator cannot stand in JSON text). That key is created, the value set and
// the key deleted again; text that is not UTF-8, or a new path with an empty part, changes nothing.
// The string (else the key path) is also written as InstallRoot in each view.
#include <algorithm>
#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "ime_core/base/utf8.h"
#include "platform/machine_install_root.h"
#include "platform/registry.h"
#include "platform/registry_hive.h"
#include "support/fuzz_input.h"

namespace {

using namespace tavn;
using updater::RegistryView;

// Enough keys to reach every branch, few enough that a hive of thousands stays fast.
constexpr std::size_t kKeysLooked = 48;

void check_lookups(const RegistryHive& hive) {
  const std::vector<std::string> paths = hive.key_paths();
  CHECK(std::ranges::is_sorted(paths));
  CHECK(hive.has_key(""));
  const std::vector<std::string> top = hive.subkey_names("");
  for (std::size_t i = 0; i < paths.size() && i < kKeysLooked; ++i) {
    const std::string_view path = paths[i];
    CHECK(hive.has_key(path));
    const std::size_t first_cut = path.find('\\');
    if (!path.empty()) CHECK(std::ranges::binary_search(top, path.substr(0, first_cut)));
    for (std::size_t cut = first_cut; cut != std::string_view::npos; cut = path.find('\\', cut + 1)) {
      if (cut == 0) continue;  // "\A": its first part is the root's subkey "", checked above
      const std::string_view parent = path.substr(0, cut);
      const std::size_t next = path.find('\\', cut + 1);
      const std::string_view child = path.substr(cut + 1, next == std::string_view::npos ? next : next - cut - 1);
      CHECK(hive.has_key(parent));
      CHECK(std::ranges::binary_search(hive.subkey_names(parent), child));
    }
    const std::vector<std::string> children = hive.subkey_names(path);
    CHECK(std::ranges::adjacent_find(children, std::ranges::greater_equal()) == children.end());
    for (const std::string& child : children) {
      CHECK(hive.has_key(path.empty() ? child : std::string(path) + '\\' + child));
    }
    for (const std::string& name : hive.value_names(path)) {
      CHECK(!(hive.find_dword(path, name) && hive.find_string(path, name)));
    }
  }
}

// Written back, the hive reads as the same keys and values, and writing it again changes nothing.
void check_round_trip(const RegistryHive& hive) {
  const std::string text = hive.to_json();
  CHECK(is_valid_utf8(text));
  const std::optional<RegistryHive> again = parse_registry_hive(text);
  CHECK(again.has_value());
  const std::vector<std::string> paths = hive.key_paths();
  CHECK(again->key_paths() == paths);
  CHECK(again->to_json() == text);
  for (std::size_t i = 0; i < paths.size() && i < kKeysLooked; ++i) {
    const std::vector<std::string> names = hive.value_names(paths[i]);
    CHECK(again->value_names(paths[i]) == names);
    for (const std::string& name : names) {
      CHECK(again->find_dword(paths[i], name) == hive.find_dword(paths[i], name));
      CHECK(again->find_string(paths[i], name) == hive.find_string(paths[i], name));
    }
  }
}

void check_edit(RegistryHive hive, std::string_view path, std::string_view name, std::string_view value) {
  const std::string before = hive.to_json();
  const HiveEdit created = hive.create_key(path);
  if (!is_valid_utf8(path)) {
    CHECK(created == HiveEdit::IllFormedText);
    CHECK(hive.to_json() == before);
    return;
  }
  if (created == HiveEdit::EmptyPart) {
    CHECK(path.starts_with('\\') || path.ends_with('\\') || path.find("\\\\") != std::string_view::npos);
    CHECK(!hive.has_key(path));
    CHECK(hive.to_json() == before);
    return;
  }
  CHECK(created == HiveEdit::Changed || created == HiveEdit::Unchanged);
  CHECK(hive.has_key(path));
  const std::string made = hive.to_json();
  const HiveEdit set = hive.set_string(path, name, value);
  if (!is_valid_utf8(name) || !is_valid_utf8(value)) {
    CHECK(set == HiveEdit::IllFormedText);
    CHECK(hive.to_json() == made);
  } else {
    CHECK(set == HiveEdit::Changed || set == HiveEdit::Unchanged);
    CHECK(hive.find_string(path, name) == std::string(value));
    CHECK(hive.find_dword(path, name) == std::nullopt);
  }
  check_round_trip(hive);

  const bool has_subkeys = !hive.subkey_names(path).empty();
  const HiveEdit deleted = hive.delete_key(path);
  if (path.empty() || has_subkeys) {
    CHECK(deleted == HiveEdit::Refused);
    CHECK(hive.has_key(path));
  } else {
    CHECK(deleted == HiveEdit::Changed);
    CHECK(!hive.has_key(path));
    const std::size_t cut = path.rfind('\\');
    if (cut != std::string_view::npos) CHECK(hive.has_key(path.substr(0, cut)));
  }
  check_round_trip(hive);
}

// Written out here rather than taken from the reader, so a view that reads the other's key is seen.
constexpr RegistryView kViews[] = {RegistryView::Bits32, RegistryView::Bits64};
std::string_view install_key(RegistryView view) {
  return view == RegistryView::Bits32 ? "SOFTWARE\\WOW6432Node\\TavnType" : "SOFTWARE\\TavnType";
}
constexpr std::string_view kInstallRoot = "InstallRoot";

// What the hive itself says of InstallRoot in the view: its string, or 1630 when the value is
// there as another kind, or 2 when it is not there.
std::expected<std::string, long> install_root_held(const RegistryHive& hive, RegistryView view) {
  const std::string_view key = install_key(view);
  if (std::optional<std::string> text = hive.find_string(key, kInstallRoot)) return *text;
  const std::vector<std::string> names = hive.value_names(key);
  if (std::ranges::find(names, kInstallRoot) != names.end()) return std::unexpected(updater::kWin32UnsupportedType);
  return std::unexpected(updater::kWin32FileNotFound);
}

void check_install_root(std::string_view document, const std::optional<RegistryHive>& hive) {
  for (const RegistryView view : kViews) {
    CHECK(updater::install_root_key(view) == install_key(view));
    const std::expected<std::string, long> read = updater::install_root_in_document(document, view);
    if (!hive) {
      CHECK(!read && read.error() == updater::kWin32FileNotFound);
      continue;
    }
    CHECK(read == install_root_held(*hive, view));
    CHECK(updater::install_root_in(*hive, view) == read);
    if (hive->find_dword(install_key(view), kInstallRoot)) CHECK(!read && read.error() == updater::kWin32UnsupportedType);
  }
}

// Whatever the hive held, the installer's write of InstallRoot in one view is what that view then
// reads, also from the written document, and the other view reads as before; a DWORD in its place
// is refused as another kind.
void check_install_root_written(const RegistryHive& hive, std::string_view root) {
  if (!is_valid_utf8(root)) return;
  for (const RegistryView view : kViews) {
    const RegistryView other = view == RegistryView::Bits32 ? RegistryView::Bits64 : RegistryView::Bits32;
    RegistryHive written = hive;
    written.create_key(install_key(view));
    const HiveEdit set = written.set_string(install_key(view), kInstallRoot, root);
    CHECK(set == HiveEdit::Changed || set == HiveEdit::Unchanged);
    CHECK(updater::install_root_in(written, view) == std::string(root));
    CHECK(updater::install_root_in_document(written.to_json(), view) == std::string(root));
    CHECK(updater::install_root_in(written, other) == updater::install_root_in(hive, other));
    RegistryHive numbered = std::move(written);
    numbered.set_dword(install_key(view), kInstallRoot, static_cast<std::uint32_t>(root.size()));
    const std::expected<std::string, long> refused = updater::install_root_in(numbered, view);
    CHECK(!refused && refused.error() == updater::kWin32UnsupportedType);
  }
}

constexpr std::string_view kInstallDirKey = "SOFTWARE\\TavnType";

void check_machine_string(std::string_view document, const std::optional<RegistryHive>& hive, std::string_view value) {
  const std::optional<std::string> read = hive_string_in_document(document, kInstallDirKey, "InstallDir");
  CHECK(read == (hive ? hive->find_string(kInstallDirKey, "InstallDir") : std::nullopt));
  if (!hive || !is_valid_utf8(value)) return;
  RegistryHive written = *hive;
  written.create_key(kInstallDirKey);
  written.set_string(kInstallDirKey, "InstallDir", value);
  CHECK(hive_string_in_document(written.to_json(), kInstallDirKey, "InstallDir") == std::string(value));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string_view> parts = fuzz::split_input(fuzz::as_text(data, size), "\x1F", 4);
  const std::optional<RegistryHive> hive = parse_registry_hive(parts[0]);
  check_install_root(parts[0], hive);
  check_machine_string(parts[0], hive, parts.size() > 3 ? parts[3] : parts.size() > 1 ? parts[1] : "");
  if (!hive) return 0;
  check_lookups(*hive);
  check_round_trip(*hive);
  if (parts.size() > 1) {
    check_edit(*hive, parts[1], parts.size() > 2 ? parts[2] : "", parts.size() > 3 ? parts[3] : "");
  }
  check_install_root_written(*hive, parts.size() > 3 ? parts[3] : parts.size() > 1 ? parts[1] : "");
  return 0;
}
