// SPDX-License-Identifier: Apache-2.0
#include "program_lookup.h"

#include <expected>
#include <optional>

#include "ime_core/base/utf8.h"
#include "platform/file_attributes.h"
#include "platform/registry_keys.h"
#include "utf16_text.h"

namespace tavn::tip {

namespace {

// A REG_SZ read into a 65,536-byte buffer, its terminating NUL included.
constexpr std::size_t kInstallDirUnitLimit = 65'536 / 2 - 1;

std::optional<std::u16string> install_dir() {
  const auto key = reg_open_key(RegistryRoot::LocalMachine, kInstallKey);
  if (!key) return std::nullopt;
  const auto value = reg_read_string(*key, kInstallDirValue);
  if (!value) return std::nullopt;
  std::u16string units = toWide(*value);
  if (units.empty() || units.front() == u'\0' || units.size() > kInstallDirUnitLimit) return std::nullopt;
  // A value with a NUL inside ends there, as the string the registry hands out would.
  if (const std::size_t nul = units.find(u'\0'); nul != std::u16string::npos) units.resize(nul);
  return units;
}

bool is_x86(std::u16string_view name) {
  return name.size() == 3 && (name[0] == u'x' || name[0] == u'X') && name[1] == u'8' && name[2] == u'6';
}

}  // namespace

std::u16string findServiceExecutable(std::u16string_view dll_path, std::u16string_view file_name) {
  if (const std::optional<std::u16string> dir = install_dir()) {
    std::u16string candidate = *dir;
    if (candidate.back() != u'/') candidate += u'/';
    candidate += file_name;
    if (path_kind(toUtf8(candidate)) == PathKind::File) return candidate;
  }
  const std::size_t slash = dll_path.rfind(u'/');
  if (slash == std::u16string_view::npos) return {};
  std::u16string_view folder = dll_path.substr(0, slash);
  const std::size_t parent_end = folder.rfind(u'/');
  const std::u16string_view last = parent_end == std::u16string_view::npos ? folder : folder.substr(parent_end + 1);
  if (is_x86(last)) folder = parent_end == std::u16string_view::npos ? std::u16string_view() : folder.substr(0, parent_end);
  if (folder.empty()) return {};
  std::u16string path(folder);
  path += u'/';
  path += file_name;
  return path;
}

}  // namespace tavn::tip
