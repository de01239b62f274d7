// SPDX-License-Identifier: Apache-2.0
#include "settings_file/client_config_offer.h"

#include <algorithm>

#include "data_files/read_data_file.h"
#include "dirs/install_dirs.h"
#include "net_records/client_config.h"
#include "store/settings_store.h"

namespace tavn::settings_file {
namespace {

constexpr std::string_view kThisPlatform = "windows_x64";

bool offers_this_platform(const std::optional<OfflineSdkOffer>& offer) {
  return offer && offer->enabled && std::ranges::find(offer->platforms, kThisPlatform) != offer->platforms.end();
}

}  // namespace

std::filesystem::path client_config_json_path() {
  return data_paths_in(resolve_data_root()).settings.parent_path() / kClientConfigFileName;
}

bool load_client_config(const std::filesystem::path& path, std::string_view api_base) {
  const auto text = read_data_file_or_none(path);
  if (!text) return false;
  // The service's own reading decides whether the file is whole, whose base it holds and what it offers.
  const auto cached = parse_cached_config_text(*text);
  return cached && cached->api_base == api_base && offers_this_platform(cached->config.offline_sdk);
}

bool load_client_config(std::string_view api_base) { return load_client_config(client_config_json_path(), api_base); }

}  // namespace tavn::settings_file
