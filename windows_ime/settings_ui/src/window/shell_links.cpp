// SPDX-License-Identifier: Apache-2.0
#include "window/shell_links.h"

#include <mutex>
#include <system_error>
#include <utility>

#include "model/filled_text.h"
#include "net/api_url.h"
#include "platform/shell_open.h"

namespace tavn::settings_window {
namespace {

constexpr std::string_view kHttps = "https://";
constexpr std::string_view kMailto = "mailto:";

std::mutex& opener_mutex() {
  static std::mutex mutex;
  return mutex;
}

LinkOpener& current_opener() {
  static LinkOpener opener = [](const std::string& target) { return settings_platform::run_opener(target); };
  return opener;
}

bool open_with_opener(const std::string& target) {
  LinkOpener opener;
  {
    std::lock_guard lock(opener_mutex());
    opener = current_opener();
  }
  return opener && opener(target);
}

bool starts_with(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

LinkOutcome https_only(const UiTables& texts) { return {true, localized_text(texts, "msg.ctl.https_only")}; }

LinkOutcome open_checked(const UiTables& texts, const std::string& target, std::string_view shown) {
  if (open_with_opener(target)) return {};
  return {true, settings_model::ui_text_format(texts, "msg.ctl.open_failed", {shown})};
}

}  // namespace

LinkOpener set_link_opener(LinkOpener opener) {
  std::lock_guard lock(opener_mutex());
  return std::exchange(current_opener(), std::move(opener));
}

std::string folder_file_url(const std::filesystem::path& folder) {
  // A relative folder would read as a host name after "file://".
  std::error_code error;
  const std::filesystem::path whole = std::filesystem::absolute(folder, error);
  return "file://" + percent_encode_unreserved((error ? folder : whole).string(), "/");
}

LinkOutcome shell_open(const UiTables& texts, std::string_view target) {
  if (!starts_with(target, kHttps) && !starts_with(target, kMailto)) {
    return https_only(texts);
  }
  return open_checked(texts, std::string(target), target);
}

LinkOutcome open_web_link(const UiTables& texts, std::string_view link) {
  if (!starts_with(link, kHttps)) return https_only(texts);
  return shell_open(texts, link);
}

LinkOutcome open_data_folder(const UiTables& texts, const std::filesystem::path& data_root) {
  return open_checked(texts, folder_file_url(data_root), data_root.string());
}

}  // namespace tavn::settings_window
