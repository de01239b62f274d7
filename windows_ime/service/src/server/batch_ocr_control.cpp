// SPDX-License-Identifier: Apache-2.0
#include "server/batch_ocr_control.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ocr/batch_import_paths.h"
#include "store/account_refresh.h"
#include "store/account_state.h"
#include "store/settings_store.h"
#include "text_catalog/ui_strings.h"
#include "ui/batch_ocr/batch_ocr_opener.h"

namespace tavn {
namespace {

constexpr std::string_view kServiceDownKey = "msg.ctl.service_down";
constexpr std::string_view kSignedOutKey = "offline.st.signed_out";
constexpr std::string_view kChooseImagesKey = "batch_ocr.choose_images";

response::ControlAck answer(bool done, UiLanguage language, std::string_view failure_key) {
  if (done) return response::ControlAck{true, {}, {}};
  return response::ControlAck{false, catalog_text(language, failure_key), {}};
}

}  // namespace

BatchOcrWindowEntry batch_ocr_window_entry(std::shared_ptr<SettingsStore> store) {
  return [store = std::move(store)](BatchOcrOpenRequest request) {
    return open_batch_ocr_window(store, std::move(request));
  };
}

bool open_batch_ocr(const SettingsStore& store, const BatchOcrWindowEntry& window, std::uint64_t account_id,
                    std::span<const std::filesystem::path> paths) {
  // Taken again: a sign-in of another user since the caller's check must not receive these files.
  std::optional<AccountIdentity> account = current_account_identity(store);
  if (!account || account->user_id != account_id) return false;
  return window(BatchOcrOpenRequest{std::move(account), std::vector<std::filesystem::path>(paths.begin(), paths.end())});
}

response::ControlAck open_batch_ocr_action(const SettingsStore& store, const BatchOcrWindowEntry& window) {
  return answer(window(BatchOcrOpenRequest{}), current_settings(store)->ui_language, kServiceDownKey);
}

response::ControlAck import_batch_ocr_action(SettingsStore& store, const control_action::ImportBatchOcrFiles& action,
                                             const BatchOcrImport& import) {
  refresh_account_state(store);
  const UiLanguage language = current_settings(store)->ui_language;
  // The account first: a client of another account learns nothing about its paths.
  const std::optional<AccountIdentity> account = current_account_identity(store);
  if (!account || account->user_id != action.account_id) return answer(false, language, kSignedOutKey);
  if (action.paths.empty() || !import_batch_ocr_files(action.paths)) return answer(false, language, kChooseImagesKey);
  return answer(import(action.account_id, action.paths), language, kServiceDownKey);
}

}  // namespace tavn
