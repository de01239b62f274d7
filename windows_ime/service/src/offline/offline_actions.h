#pragma once
// The control actions of the offline packages (the offline OCR kit and its language data) and of
// the word packs and hot words. Each takes the account file again first, as a sign-in made in the
// settings program counts at once.
#include <string>
#include <string_view>
#include <vector>

#include "ipc/messages.h"

namespace tavn {

class SettingsStore;

inline constexpr std::string_view kOfflinePlatformUnsupported = "需要 64 位 Windows 10 或更高版本";
inline constexpr std::string_view kOfflineNoLanguageChosen = "请先勾选要下载的语种";
inline constexpr std::string_view kWordPackCheckFailed = "词包校验失败，请重试";
inline constexpr std::string_view kWordPackEmpty = "词包内容为空";

// The offline packages need a 64-bit build: the platform of this one is 64-bit Linux.
bool offline_platform_supported();

response::ControlResult offline_download_action(SettingsStore& store, const std::vector<std::string>& langs);
response::ControlResult offline_pause_action(SettingsStore& store);
response::ControlResult offline_cancel_download_action(SettingsStore& store);
response::ControlResult offline_delete_packages_action(SettingsStore& store);
response::ControlResult offline_set_enabled_action(SettingsStore& store, bool enabled);

response::ControlResult wordpack_list_action(SettingsStore& store, std::string_view lang, bool refresh);
response::ControlResult wordpack_download_action(SettingsStore& store, std::string_view lang, std::string_view pack_id);
response::ControlResult wordpack_enable_action(SettingsStore& store, std::string_view lang, std::string_view pack_id,
                                               bool enabled);
response::ControlResult wordpack_remove_action(SettingsStore& store, std::string_view lang, std::string_view pack_id);
response::ControlResult hotwords_action(SettingsStore& store, std::string_view lang);

}  // namespace tavn
