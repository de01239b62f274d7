// SPDX-License-Identifier: Apache-2.0
#include "model/offline_page.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "model/data_text.h"
#include "model/page_rows.h"

namespace tavn::settings_model {
namespace {

// Builds the offline page from one snapshot of the account, the service status and the last screen
// capture. The installed Mongolian scripts are worked out first, since the capture rows depend on
// them. Status, download and delete rows then follow from the state, and their buttons only name
// an action and carry nothing out. Several helpers read offline_status without testing it and rely
// on an earlier check, mostly through state_is, which is false when there is no status.
bool state_is(const PageData& data, OfflineState state) {
  return data.offline_status && data.offline_status->state == state;
}

// Provisioning counts as in place, so the enable toggle and the language rows can already appear
// before the state is ready.
bool package_in_place(const PageData& data) {
  return state_is(data, OfflineState::provisioning) || state_is(data, OfflineState::ready);
}

// Only the text recognition part of a language is looked at; its two positive values count alike.
bool installed(const LangStatus& lang) {
  return lang.ocr == OcrAvailability::installed || lang.ocr == OcrAvailability::ready;
}

// The catalog key of a state that is shown as it is.
std::string_view state_key(OfflineState state) {
  switch (state) {
    case OfflineState::unsupported: return "offline.st.unsupported";
    case OfflineState::signed_out: return "offline.st.signed_out";
    case OfflineState::not_downloaded: return "offline.st.not_downloaded";
    case OfflineState::downloading: return "offline.st.downloading";
    case OfflineState::provisioning: return "offline.st.provisioning";
    case OfflineState::ready: return "offline.st.ready";
    case OfflineState::error: return "offline.st.error";
  }
  // Reached only by a value outside the listed states, which is then shown as an error.
  return "offline.st.error";
}

// The order of the tests matters. No account after a successful read means signed out, whatever
// the service reports. A failed read leaves the sign-in unknown, so the service's status decides.
std::string_view status_label_key(const PageData& data) {
  if (!data.account && !data.signin_read_failed) return "offline.st.signed_out";
  // A signed-out status while the sign-in is there (or unknown) means the service has not caught up.
  if (!data.offline_status || data.offline_status->state == OfflineState::signed_out) {
    // Without a usable status the page is still loading, unless the request for it left an error
    // text.
    return data.offline_status_error.empty() ? "offline.st.loading" : "offline.st.error";
  }
  // Packages that are ready but switched off have a text of their own, so this case must come
  // before the plain state lookup.
  if (data.offline_status->state == OfflineState::ready && !data.offline_status->enabled) {
    return "offline.st.ready_off";
  }
  return state_key(data.offline_status->state);
}

// The service's and the link's texts reach the row with whatever bytes they carry.
std::string status_detail(const PageData& data) {
  // An error from asking for the status wins over the message inside a status, which may be older.
  if (!data.offline_status_error.empty()) return shown_text(data.offline_status_error);
  // Only these two states show the service's message. Both tests also prove that a status exists,
  // which the next line needs.
  const bool explained = state_is(data, OfflineState::unsupported) || state_is(data, OfflineState::error);
  return explained ? shown_text(data.offline_status->message) : std::string();
}

RowButton status_button(const UiTables& strings, const PageData& data) {
  // Any missing account leads to the sign-in button, also after a failed read, where the label may
  // say something other than signed out.
  if (!data.account) {
    return RowButton{localized_text(strings, "row.login_phone"), RowAction::open_sheet(SheetKind::Login)};
  }
  if (state_is(data, OfflineState::not_downloaded)) {
    return RowButton{localized_text(strings, "item.offline.download"),
                     RowAction(RowActionKind::DownloadOfflinePackages)};
  }
  return RowButton{localized_text(strings, "item.offline.refresh"), RowAction(RowActionKind::RefreshOfflineStatus)};
}

PageRow status_row(const UiTables& strings, const PageData& data) {
  const bool signed_in = data.account.has_value();
  // state_is has to come before the read of enabled, because it is what makes sure there is a
  // status.
  const bool in_use = signed_in && state_is(data, OfflineState::ready) && data.offline_status->enabled;
  // The id changes once the feature is in use, so code that looks for this row must know both ids.
  PageRow row = make_row_with_label(strings, in_use ? "offline.status.ready" : "offline.status",
                                    status_label_key(data));
  const std::string detail = status_detail(data);
  // Without an account the detail is left out below the label but still given as the tip.
  row.sub = signed_in ? detail : std::string();
  row.tip = detail;
  row.kind = row_kind::ButtonsRow{.buttons = {status_button(strings, data)}, .with_switch = false};
  return row;
}

// While the packages download: pause (or resume a paused download) and cancel.
PageRow download_row(const UiTables& strings, const PageData& data) {
  // Call this only while the state is downloading, as the status is read unchecked. Missing
  // download details count as not paused, so the button then offers to pause.
  const bool paused = data.offline_status->download && data.offline_status->download->paused;
  PageRow row = make_row_with_label(strings, "offline.download", "item.offline.progress");
  // Resuming uses the same action as a first download; only the button's text differs.
  row.kind = row_kind::ButtonsRow{
      .buttons = {paused ? RowButton{localized_text(strings, "item.offline.resume"),
                                     RowAction(RowActionKind::DownloadOfflinePackages)}
                         : RowButton{localized_text(strings, "item.offline.pause"),
                                     RowAction(RowActionKind::PauseOfflineDownload)},
                  RowButton{localized_text(strings, "item.offline.cancel"),
                            RowAction(RowActionKind::CancelOfflineDownload)}},
      .with_switch = false,
  };
  return row;
}

// Packages in place can be deleted; the deletion asks first.
PageRow delete_row(const UiTables& strings) {
  PageRow row = make_row_with_label(strings, "offline.delete", "item.offline.delete");
  row.sub = localized_text(strings, "item.offline.delete.sub");
  row.kind = row_kind::ButtonsRow{
      .buttons = {RowButton{localized_text(strings, "item.offline.delete"),
                            RowAction(RowActionKind::DeleteOfflinePackages)}},
      .with_switch = false,
  };
  return row;
}

PageRow tools_row(const UiTables& strings) {
  PageRow row = make_row_with_label(strings, "offline.tools", "offline.files.drop");
  // The ellipsis is added here and is not part of the catalog text.
  row.kind = row_kind::ButtonBar{
      .buttons = {RowButton{localized_text(strings, "batch_ocr.choose") + "…",
                            RowAction(RowActionKind::ChooseBatchOcrFiles)}},
      .centered = true,
  };
  return row;
}

// A language that is not set counts as not listed, so callers can pass an optional directly.
bool listed(std::span<const Language> languages, std::optional<Language> language) {
  return language && std::ranges::find(languages, *language) != languages.end();
}

// The capture choice wins, then the input language, then the first installed script. With no
// capture choice, Chinese as the input language and only Cyrillic Mongolian installed, the result
// is Cyrillic Mongolian.
std::optional<Language> selected_capture_language(const PageData& data, std::span<const Language> languages) {
  if (listed(languages, data.capture_language)) return data.capture_language;
  if (listed(languages, data.input_language)) return data.input_language;
  // Must stay ahead of front(), which is undefined for an empty span.
  if (languages.empty()) return std::nullopt;
  return languages.front();
}

std::string_view capture_button_key(const PageData& data, std::span<const Language> languages) {
  if (data.capture_busy) return "msg.tr.recognizing";
  // A non-empty list comes only from a status with packages in place, so testing it first makes
  // the read of enabled valid.
  if (!languages.empty() && !data.offline_status->enabled) return "offline.capture.enable";
  return "offline.capture.start";
}

// The button is active only when a language could be selected and no capture is running. With no
// script installed the row still appears, with an empty line below its label.
PageRow capture_row(const UiTables& strings, const PageData& data, std::span<const Language> languages) {
  const std::optional<Language> selected = selected_capture_language(data, languages);
  PageRow row = make_row_with_label(strings, "offline.capture.tool", "offline.capture.screen");
  row.sub = selected ? language_label(strings, *selected) : std::string();
  row.icon = IconKind::ScanText;
  row.kind = row_kind::ButtonsRow{
      .buttons = {RowButton{localized_text(strings, capture_button_key(data, languages)),
                            RowAction(RowActionKind::CaptureScreenOffline), selected && !data.capture_busy}},
      .with_switch = false,
  };
  return row;
}

// A single language is only named; a choice of one would be a drop-down that cannot change.
PageRow capture_language_row(const UiTables& strings, const PageData& data, std::span<const Language> languages) {
  // Expects at least one language; the caller leaves the row out for an empty list.
  if (languages.size() == 1) {
    PageRow row = make_row_with_label(strings, "dyn.row", "offline.capture.language");
    row.sub = language_label(strings, languages.front());
    row.kind = row_kind::Note{};
    return row;
  }
  row_kind::Dropdown choices;
  for (const Language language : languages) choices.options.push_back(language_label(strings, language));
  PageRow row = make_row_with_label(strings, "offline.capture.language", "offline.capture.language");
  row.kind = std::move(choices);
  // The language cannot be changed while a capture is running.
  row.enabled = !data.capture_busy;
  return row;
}

// Lines end at line feeds, a carriage return before one belonging to the break; the break after
// the last line opens no empty line.
std::vector<std::string> text_lines(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    const std::size_t feed = text.find('\n');
    // Without a line feed the length is npos and substr takes all that is left.
    std::string_view line = text.substr(0, feed);
    // "a\r\nb\n" gives "a" and "b", while a carriage return at the very end of the text, with no
    // line feed after it, stays in its line.
    if (feed != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
    lines.emplace_back(line);
    text = feed == std::string_view::npos ? std::string_view() : text.substr(feed + 1);
  }
  return lines;
}

// Needs a capture result, which the caller has checked; an empty one gives a block without lines.
void add_capture_result_rows(const UiTables& strings, const PageData& data, std::vector<PageRow>& rows) {
  PageRow result = make_row_with_label(strings, "offline.capture.result", "batch_ocr.result");
  // Traditional Mongolian is written in vertical lines, so only a result in that script asks for
  // the vertical form.
  result.kind = row_kind::TextBlock{.lines = text_lines(*data.capture_result),
                                    .vertical = data.capture_result_language == Language::Mvf};
  rows.push_back(std::move(result));

  // Shares its label with the block above but has its own id. The action names the copy and does
  // not carry the text.
  PageRow copy = make_row_with_label(strings, "offline.capture.copy", "batch_ocr.result");
  copy.kind = row_kind::ButtonBar{
      .buttons = {RowButton{localized_text(strings, "row.copy"), RowAction(RowActionKind::CopyOfflineCaptureText)}},
      .centered = false,
  };
  rows.push_back(std::move(copy));
}

}  // namespace

// While the page is open it stays offered, so a status that turns invisible does not remove it
// from under the user. Otherwise the status decides, and the general flag only until one has
// arrived.
bool offline_page_offered(const PageData& data) {
  if (data.offline_page_current) return true;
  return data.offline_status ? data.offline_status->visible : data.offline_feature_offered;
}

// Keeps the order of the input, which matters because the first script is the last fallback for
// the capture language.
std::vector<Language> mongolian_scripts_in_use(std::span<const Language> languages) {
  std::vector<Language> scripts;
  for (const Language language : languages) {
    if (language == Language::Mvf || language == Language::MnCyrl) scripts.push_back(language);
  }
  return scripts;
}

std::vector<Language> mongolian_scripts_in_use(const PageData& data) {
  // This check also guarantees the status that the loop below reads.
  if (!package_in_place(data)) return {};
  std::vector<Language> in_place;
  for (const LangStatus& lang : data.offline_status->langs) {
    // A code that names no known language is skipped.
    const std::optional<Language> language = language_from_code(lang.code);
    if (language && installed(lang)) in_place.push_back(*language);
  }
  return mongolian_scripts_in_use(in_place);
}

SettingsPage build_offline_page(const UiTables& strings, const PageData& data) {
  // Worked out once so that the button, the shown language and the choice all rest on the same
  // list.
  const std::vector<Language> languages = mongolian_scripts_in_use(data);
  SettingsPage page = titled_page(strings, "offline_ai", IconKind::Chip);
  std::vector<PageRow>& rows = page.rows;
  rows.push_back(tools_row(strings));
  rows.push_back(capture_row(strings, data, languages));
  // Signed out, the way to sign in comes before the tools it unlocks.
  const auto status_at = data.account ? rows.end() : rows.begin();
  // Signed in, the order is tools, capture, status; signed out, it is status, tools, capture. The
  // returned iterator marks the status row's place for the next step.
  const auto placed = rows.insert(status_at, status_row(strings, data));
  // Goes directly below the status row. It has to happen before the later push_back calls, which
  // may move the rows and invalidate the iterator.
  if (data.account && state_is(data, OfflineState::downloading)) rows.insert(placed + 1, download_row(strings, data));
  if (!languages.empty()) {
    rows.push_back(make_row_with_label(strings, "offline.local.settings", "offline.local.settings"));
    rows.push_back(capture_language_row(strings, data, languages));
  }
  if (data.capture_result) add_capture_result_rows(strings, data, rows);
  if (package_in_place(data)) rows.push_back(make_row(strings, "offline_ai_enabled", row_kind::Toggle{}));
  // Deleting needs an account while the toggle above does not, so signed out with packages in
  // place only the toggle is shown.
  if (data.account && package_in_place(data)) rows.push_back(delete_row(strings));
  return page;
}

}  // namespace tavn::settings_model
