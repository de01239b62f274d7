// SPDX-License-Identifier: Apache-2.0
#include "link/install_dir.h"

#include <algorithm>
#include <string>

#include "platform/registry.h"

namespace tavn::settings_link {

namespace {
constexpr std::string_view kInstallKey = R"(SOFTWARE\TavnType)";
}

std::optional<std::filesystem::path> read_install_dir(std::string_view value_name) {
  std::optional<std::string> text = read_machine_string(kInstallKey, value_name);
  if (!text) return std::nullopt;
  // A text value ends at its first NUL, whatever the stored data holds after it.
  text->resize(std::min(text->size(), text->find('\0')));
  return std::filesystem::path(*text);
}

}  // namespace tavn::settings_link
