#include "offline/offline_actions.h"

#include "ipc/unbuilt_actions.h"
#include "store/account_refresh.h"

namespace tavn {

namespace {

response::ControlResult refused(std::string_view message) {
  response::ControlResult result;
  result.ok = false;
  result.message = std::string(message);
  return result;
}

// The checks every offline package action makes first; none when it may go on.
std::optional<response::ControlResult> offline_package_refusal(SettingsStore& store) {
  refresh_account_state(store);
  if (!offline_platform_supported()) return refused(kOfflinePlatformUnsupported);
  return std::nullopt;
}

// The downloads, the kit and the word-pack service are not built yet.
response::ControlResult offline_package_action(SettingsStore& store) {
  if (auto refusal = offline_package_refusal(store)) return std::move(*refusal);
  return not_yet_available_result();
}

response::ControlResult word_pack_action(SettingsStore& store) {
  refresh_account_state(store);
  return not_yet_available_result();
}

}  // namespace

bool offline_platform_supported() { return sizeof(void*) == 8; }

response::ControlResult offline_download_action(SettingsStore& store, const std::vector<std::string>& langs) {
  if (auto refusal = offline_package_refusal(store)) return std::move(*refusal);
  if (langs.empty()) return refused(kOfflineNoLanguageChosen);
  return not_yet_available_result();
}

response::ControlResult offline_pause_action(SettingsStore& store) { return offline_package_action(store); }
response::ControlResult offline_cancel_download_action(SettingsStore& store) { return offline_package_action(store); }
response::ControlResult offline_delete_packages_action(SettingsStore& store) { return offline_package_action(store); }
response::ControlResult offline_set_enabled_action(SettingsStore& store, bool) { return offline_package_action(store); }

response::ControlResult wordpack_list_action(SettingsStore& store, std::string_view, bool) {
  return word_pack_action(store);
}
response::ControlResult wordpack_download_action(SettingsStore& store, std::string_view, std::string_view) {
  return word_pack_action(store);
}
response::ControlResult wordpack_enable_action(SettingsStore& store, std::string_view, std::string_view, bool) {
  return word_pack_action(store);
}
response::ControlResult wordpack_remove_action(SettingsStore& store, std::string_view, std::string_view) {
  return word_pack_action(store);
}
response::ControlResult hotwords_action(SettingsStore& store, std::string_view) { return word_pack_action(store); }

}  // namespace tavn
