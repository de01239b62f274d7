// SPDX-License-Identifier: Apache-2.0
#include "settings_file/release_offer.h"

#include <string>
#include <utility>

#include "data_files/read_data_file.h"
#include "platform/native_machine.h"

namespace tavn::settings_file {

std::optional<UpdateCheck> update_check_with_cache(const std::filesystem::path& data_dir, std::string_view api_base,
                                                   const NativeMachineSource& machine) {
  const std::optional<std::string> text = read_data_file_or_none(data_dir / kVersionCheckFileName);
  if (!text) return std::nullopt;
  auto cached = parse_version_check(*text);
  if (!cached || cached->api != api_base) return std::nullopt;
  const auto channel = update_channel_key(machine());
  if (!channel || cached->channel != *channel) return std::nullopt;
  return std::move(*cached);
}

std::optional<UpdateCheck> update_check_with_cache(const std::filesystem::path& data_dir, std::string_view api_base) {
  return update_check_with_cache(data_dir, api_base, native_machine);
}

std::optional<ReleaseInfo> cached_release_if_newer(const UpdateCheck& check) {
  if (!check.release || !release_usable(*check.release) || !release_newer(*check.release)) return std::nullopt;
  return check.release;
}

}  // namespace tavn::settings_file
