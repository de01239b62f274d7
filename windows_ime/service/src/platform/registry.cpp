#include "platform/registry.h"

#include <fstream>
#include <iterator>
#include <string>

#include "ime_core/json/json.h"
#include "ime_core/platform/process.h"

namespace tavn {

std::filesystem::path current_user_registry_file() {
  std::filesystem::path base;
  if (auto config = environment_value("XDG_CONFIG_HOME"); config && !config->empty()) {
    base = *config;
  } else if (auto home = environment_value("HOME"); home && !home->empty()) {
    base = std::filesystem::path(*home) / ".config";
  } else {
    return {};
  }
  return base / "TavnType" / "registry.json";
}

std::optional<std::uint32_t> read_user_dword(std::string_view key, std::string_view name) {
  const std::filesystem::path file = current_user_registry_file();
  if (file.empty()) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto root = parse_json(text);
  if (!root) return std::nullopt;
  const JsonValue* values = root->find(key);
  const JsonValue* value = values == nullptr ? nullptr : values->find(name);
  if (value == nullptr) return std::nullopt;
  auto number = value->as_u64();
  if (!number || *number > UINT32_MAX) return std::nullopt;
  return static_cast<std::uint32_t>(*number);
}

AppsTheme read_apps_use_light_theme() {
  auto value = read_user_dword(kPersonalizeKey, "AppsUseLightTheme");
  return value ? AppsTheme{true, *value} : AppsTheme{};
}

}  // namespace tavn
