#include "settings_file/client_config_offer.h"

#include <algorithm>

#include "data_files/read_data_file.h"
#include "dirs/install_dirs.h"
#include "ime_core/json/json.h"
#include "net_records/client_config.h"
#include "store/settings_store.h"

namespace tavn::settings_file {
namespace {

constexpr std::string_view kThisPlatform = "windows_x64";

// The configuration object's offline_sdk record: {"enabled": true, "platforms": [..., "windows_x64"]}.
bool offers_offline_sdk(const JsonValue& configuration) {
  const JsonValue* sdk = configuration.find("offline_sdk");
  if (sdk == nullptr || !sdk->is_object()) return false;
  const JsonValue* enabled = sdk->find("enabled");
  if (enabled == nullptr || !enabled->is_bool() || !enabled->boolean) return false;
  const JsonValue* platforms = sdk->find("platforms");
  if (platforms == nullptr || !platforms->is_array()) return false;
  return std::ranges::any_of(platforms->items,
                             [](const JsonValue& item) { return item.is_string() && item.text == kThisPlatform; });
}

}  // namespace

std::filesystem::path client_config_json_path() {
  return data_paths_in(resolve_data_root()).settings.parent_path() / kClientConfigFileName;
}

bool load_client_config(const std::filesystem::path& path, std::string_view api_base) {
  const auto text = read_data_file_or_none(path);
  if (!text) return false;
  // The service's own reading decides whether the file is whole and whose base it holds.
  const auto cached = parse_cached_config_text(*text);
  if (!cached || cached->api_base != api_base) return false;
  const auto document = parse_json(*text, JsonParseOptions{.refuse_duplicate_keys = true});
  if (!document) return false;
  // The positional form carries only the configuration's own two numbers.
  const JsonValue* configuration = document->is_object() ? document->find("config") : nullptr;
  return configuration != nullptr && offers_offline_sdk(*configuration);
}

bool load_client_config(std::string_view api_base) { return load_client_config(client_config_json_path(), api_base); }

}  // namespace tavn::settings_file
