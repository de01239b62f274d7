// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the pages are built from besides the catalog: the data the settings program has loaded
// (account, sync, devices, word packs, phrases, translation and offline state). The window holds
// it, its reload fills it, and only the page builders read it.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ipc/messages.h"
#include "language/language.h"
#include "model/page_records.h"
#include "settings/settings_values.h"
#include "store/translation_recent.h"

namespace tavn::settings_model {

// A capture device the last microphone scan found: the name shown, and the id that voice_mic_id
// stores and the capture opens.
struct Microphone {
  std::string name;
  std::string id;
  friend bool operator==(const Microphone&, const Microphone&) = default;
};

// The backup history of one language as the service listed it, one text per backup.
struct BackupHistory {
  Language language = Language::Zh;
  std::vector<std::string> lines;
  friend bool operator==(const BackupHistory&, const BackupHistory&) = default;
};

struct PageData {
  // The negation of the onboarding_done setting, taken at load.
  bool show_welcome = false;
  // Copies of settings taken at the last reload.
  bool offline_mode = false;
  bool key_sound = false;
  BoLayout bo_layout = BoLayout::Monlam;
  // The current input language, and the one chosen for the keyboard preview.
  std::optional<Language> input_language;
  std::optional<Language> preview_language;
  // The push-to-talk shortcut's display text; none before the first reload.
  std::optional<std::string> voice_shortcut_text;
  std::vector<Microphone> microphones;
  // The user's default interface language as a Windows language identifier (0x0409 English, US),
  // which the "follow the system" option names.
  std::uint16_t system_ui_language = 0x0409;

  // Phrases and clipboard.
  bool phrase_recent_first = false;
  bool phrase_tab_clipboard = false;
  std::vector<PhraseItem> phrases;
  std::vector<ClipboardItem> clipboard_entries;

  // Account and sync.
  std::optional<AccountSummary> account;
  bool signin_read_failed = false;
  bool signin_expired = false;
  bool account_busy = false;
  std::optional<bool> sync_devices_available;
  bool sync_clipboard_available = false;
  bool sync_lexicon_available = false;
  bool sync_phrases_available = false;
  std::vector<DeviceItem> devices;
  std::optional<std::vector<BackupItem>> backups;
  std::string pairing_code;

  // Word packs.
  bool wordpack_busy = false;
  std::string wordpack_error;
  std::optional<WordPackState> wordpack_state;
  // The hot-word count under the automatic-update switch; empty when not shown.
  std::string hotwords_line{};

  // Updates and help.
  bool update_busy = false;
  std::optional<UpdateOffer> update_available;
  std::optional<std::size_t> faq_expanded;

  // Offline recognition. Whether client-config.json offers the feature here decides the page while
  // no package status has arrived.
  bool offline_feature_offered = false;
  bool offline_page_current = false;
  std::optional<OfflineSnapshot> offline_status;
  std::string offline_status_error;
  // The service's own status as last asked for on the offline page, or why it could not be had.
  std::optional<ServiceStatus> service_status;
  std::string service_status_error;
  bool capture_busy = false;
  std::optional<Language> capture_language;
  std::optional<std::string> capture_result;
  Language capture_result_language = Language::Mvf;

  // The translate page. The mode: 0 text, 1 speech, 2 image.
  std::uint8_t translate_mode = 0;
  bool translate_recording = false;
  bool translating = false;
  // Whether the page's input field holds text, taken when the page is rebuilt.
  bool translate_input_present = false;
  bool translate_vertical = false;
  std::vector<std::string> translate_lines{};
  // Where the last result came from: "local", "cloud" or anything else.
  std::string translate_engine{};
  // translate_recent.json as read; shown only, never logged.
  std::vector<Recent> translate_recents{};
  std::uint32_t pdf_page = 0;  // from 0
  std::uint32_t pdf_page_count = 0;
  bool pdf_translating_all = false;
  // 0 a document is open and no page translated, 1 some page translated, 2 no document.
  std::uint8_t pdf_state = 2;

  // What the sheets show besides the fields above (pairing_code, account_busy, offline_mode).
  // Program names that start in English: the user's list and the built-in one.
  std::vector<std::string> english_apps{};
  std::vector<std::string> builtin_english_apps{};
  // The last history fetched, of whichever language was asked for.
  std::optional<BackupHistory> backup_history{};
  // When a new sign-in code may be asked for. A steady-clock instant, so that setting the wall
  // clock neither freezes nor skips the countdown.
  std::optional<std::chrono::steady_clock::time_point> code_resend_deadline{};
  // Whether the sign-in sheet's phone number and code fields hold well-formed input.
  bool phone_valid = false;
  bool code_valid = false;
};

}  // namespace tavn::settings_model
