// SPDX-License-Identifier: Apache-2.0
#include "ocr/ocr_actions.h"

#include <algorithm>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "dirs/client_temp_files.h"
#include "net/api_agent.h"
#include "net/result_source.h"
#include "ocr/cloud_translate.h"
#include "ocr/ocr_image_request.h"
#include "ocr/ocr_languages.h"
#include "offline/runtime.h"
#include "platform/whole_file.h"
#include "store/account_state.h"
#include "store/settings_store.h"
#include "store/signed_in_account.h"
#include "text_catalog/ui_strings.h"

namespace tavn {

namespace {

namespace fs = std::filesystem;

// Runs the control actions and turns their outcomes into a ControlResult. Translation and file
// recognition build their client from the settings and account as they stand at the call, while
// the screenshot action first checks that the account and API base named by the client are still
// the current ones. Recognition goes through recognize_ocr_image, with the runtime and tmp folder
// passed in by OcrActionEnv. Texts and ApiErrors pass through labelled; refusals that already have
// their catalog text go through failed.
constexpr std::string_view kAccountChangedKey = "batch_ocr.account_changed";
constexpr std::string_view kCaptureFailedKey = "msg.tr.capture_failed";
// What the kit and the cloud accept.
constexpr std::uintmax_t kMaxOcrImageBytes = 25'165'824;

// The settings' API base with the signed-in account's token.
ApiClient ocr_request_context(SettingsStore& store) {
  // Settings and token are read anew on each call, so nothing ties the result to an account seen
  // earlier. The screenshot action therefore joins its own client from the token it has checked.
  return join_api_url(current_settings(store)->api_base_url, signed_in_account(store), api_agent(store));
}

response::ControlResult labelled(const std::expected<SourcedText, ApiError>& outcome) {
  response::ControlResult result;
  result_source_label(result, outcome);
  return result;
}

// The message is shown text, already looked up in the catalog; the other fields keep their
// defaults.
response::ControlResult failed(std::string_view message) {
  response::ControlResult result;
  result.message = std::string(message);
  return result;
}

// offline-screenshot-<digits and dashes, at least one>.png
bool is_screenshot_name(std::string_view name) {
  constexpr std::string_view kPrefix = "offline-screenshot-", kSuffix = ".png";
  // The shortest name that passes has 19 + 1 + 4 = 24 characters, such as
  // offline-screenshot-1.png. Without the length test an empty stamp would pass, since all_of is
  // true for an empty range.
  if (name.size() < kPrefix.size() + 1 + kSuffix.size() || !name.starts_with(kPrefix) || !name.ends_with(kSuffix)) {
    return false;
  }
  const std::string_view stamp = name.substr(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size());
  // Digits and dashes leave no room for a separator or a dot, so an accepted name joined to the
  // tmp folder stays directly inside it.
  return std::ranges::all_of(stamp, [](char c) { return (c >= '0' && c <= '9') || c == '-'; });
}

// The whole file, or why not; a file larger than recognition accepts is not read.
Result<std::vector<std::uint8_t>> read_image_file(const fs::path& file) {
  std::error_code error;
  const std::uintmax_t size = fs::file_size(file, error);
  // On failure file_size returns the largest uintmax_t, so the error is tested before the size;
  // such a file goes on to read_whole_file, which gives the reason. Exactly 24 MiB still passes.
  if (!error && size > kMaxOcrImageBytes) return std::unexpected(std::string("image too large"));
  return read_whole_file(file);
}

}  // namespace

// As a default argument this runs for each call, so an action gets the runtime published at that
// moment, which may be null.
OcrActionEnv system_ocr_action_env() { return {published_offline_runtime(), client_temp_dir()}; }

response::ControlResult translate_action(SettingsStore& store, std::string_view text, std::string_view source,
                                         std::string_view target) {
  std::expected<Translation, ApiError> translated = cloud_translate(ocr_request_context(store), text, source, target);
  // Translation and recognition share one outcome type; the true marks the text as the cloud's, as
  // recognize_in_cloud does.
  std::expected<SourcedText, ApiError> outcome =
      translated ? std::expected<SourcedText, ApiError>(SourcedText{std::move(translated->text), true})
                 : std::unexpected(std::move(translated.error()));
  return labelled(outcome);
}

response::ControlResult screenshot_ocr_action(SettingsStore& store, std::string_view file_name,
                                              std::string_view lang, std::string_view api_base,
                                              std::uint64_t account_id, const OcrActionEnv& env) {
  const std::shared_ptr<const Settings> settings = current_settings(store);
  const UiTables tables = ui_string_tables(settings->ui_language);
  if (lang != "mn_cyrl" && lang != "mvf") {
    return labelled(std::unexpected(ApiError{ApiError::Kind::CatalogText, std::string(kLanguageUnavailableKey), 0}));
  }
  // Read before the token and the account, so that an account change during the checks below also
  // makes the later comparison fail.
  const std::uint64_t revision = store.account.revision.load();
  const std::optional<std::string> token = signed_in_account(store);
  if (!token) return labelled(std::unexpected(ApiError{ApiError::Kind::SignedOut, "", 0}));
  const std::optional<AccountIdentity> account = current_account_identity(store);
  if (settings->api_base_url != api_base || !account || account->user_id != account_id) {
    return failed(ui_text(tables, kAccountChangedKey));
  }
  // The name is checked before it is joined to the folder; a bad name and an unreadable file give
  // the same message.
  if (!is_screenshot_name(file_name)) return failed(ui_text(tables, kCaptureFailedKey));
  Result<std::vector<std::uint8_t>> image = read_whole_file(env.tmp_dir / std::string(file_name));
  if (!image) return failed(ui_text(tables, kCaptureFailedKey));
  const ApiClient client = join_api_url(api_base, token, api_agent(store));
  const std::string base(api_base);
  // No file key is needed, because the two languages let through above take the local route
  // anyway. The callback holds store and base by reference and is used only within this call.
  return labelled(recognize_ocr_image(env.runtime, client, *image, lang, std::nullopt,
                                      [&store, revision, &base] { return ocr_request_still_current(store, revision, base); }));
}

response::ControlResult ocr_file_action(SettingsStore& store, std::string_view path, std::string_view lang,
                                        const std::optional<std::string>& file_key, const OcrActionEnv& env) {
  const fs::path file(path);
  Result<std::vector<std::uint8_t>> image = read_image_file(file);
  if (!image) return labelled(std::unexpected(ApiError{ApiError::Kind::InvalidResponse, image.error(), 0}));
  // No callback is passed, so an account change during the recognition does not drop its result.
  // The client is joined only after the file has been read.
  std::expected<SourcedText, ApiError> outcome =
      recognize_ocr_image(env.runtime, ocr_request_context(store), *image, lang, file_key);
  delete_client_temp_file(file, env.tmp_dir);
  return labelled(outcome);
}

}  // namespace tavn
