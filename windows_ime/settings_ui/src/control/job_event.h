// SPDX-License-Identifier: Apache-2.0
#pragma once
// The result of one background job of the settings program: a message for the toast and one kind
// with its payload. Each job hands its event to the process-wide result queue, and the window
// thread applies the events in order. Events that must match their request carry its request
// number, generation or document sequence.
#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "account/account_file.h"
#include "control/wordpack_snapshot.h"
#include "gfx/pixmap.h"
#include "ipc/messages.h"
#include "language/language.h"
#include "model/page_data.h"
#include "model/page_records.h"
#include "net/api_error.h"
#include "net/sync_handle.h"

namespace tavn::settings_control {

// In the order of the payload alternatives below.
enum class JobEventKind : std::uint8_t {
  SignInStep,
  ProfileLoaded,
  UpdateChecked,
  UpdateApplied,
  Done,
  AccountChanged,
  SyncOverview,
  BackupList,
  BackupHistory,
  PairingCode,
  OfflineStatusLoaded,
  WordPacksLoaded,
  TranslationDone,
  ScreenshotRecognized,
  OfflineEnabled,
  RecognizedText,
  DocumentPages,
  PageRecognized,
  ServiceStatusPolled,
};
inline constexpr std::size_t kJobEventKindCount = 19;

// The child process and pipes of an opened document, shared by the window and its page jobs.
struct DecoderSession;

namespace job_event {

struct SignInStep {
  bool sent = false;
  std::uint32_t resend_after_secs = 0;
};
struct ProfileLoaded {
  std::string api_base;
  std::string access_token;
  std::expected<AccountRecord, ApiError> profile = std::unexpected(ApiError{});
  std::uint64_t request = 0;
};
struct UpdateChecked {
  std::string api_base;
};
struct UpdateApplied {
  bool close = false;
};
struct Done {};
struct AccountChanged {};
struct SyncOverview {
  std::vector<settings_model::DeviceItem> devices;
  // The health probe answered that sync is available, and which of its features are.
  bool available = false;
  SyncHealth features;
};
struct BackupList {
  std::vector<settings_model::BackupItem> backups;
};
struct BackupHistory {
  settings_model::BackupHistory history;
};
struct PairingCode {
  std::string text;
};
struct OfflineStatusLoaded {
  std::uint64_t request = 0;
  std::optional<OfflineSnapshot> status;
  bool final = false;
};
struct WordPacksLoaded {
  std::string status;
  std::optional<Snapshot> snapshot;
};
// What a translation answered, with the request it answers.
struct TranslationOutcome {
  std::string input;  // the text as it was sent
  std::string source;
  std::string target;
  std::string text;   // empty when nothing was translated
  std::string label;  // where the translation came from
};
struct TranslationDone {
  TranslationOutcome result;
  std::uint64_t generation = 0;
};
enum class ScreenshotStatus : std::uint8_t { recognized = 0, failed = 1, cancelled = 2 };
struct ScreenshotRecognized {
  ScreenshotStatus status = ScreenshotStatus::failed;
  std::string text;  // the recognised text, or the error text
  std::uint64_t request_id = 0;
  std::uint8_t language = 0;  // 1 mvf, 2 mn_cyrl
};
struct OfflineEnabled {
  std::string api_base;
  std::uint64_t request = 0;
  std::uint64_t account_id = 0;
  Language language = Language::Mvf;
  std::expected<OfflineSnapshot, std::string> result = std::unexpected(std::string());
};
struct RecognizedText {
  std::string text;
  std::string label;
  std::uint64_t generation = 0;
  std::shared_ptr<const Pixmap> preview;
};
struct DocumentPages {
  std::shared_ptr<DecoderSession> session;  // none when the document could not be opened
  std::filesystem::path path;
  std::string language;
  std::uint64_t document_sequence = 0;
};
// One page of an open document as recognised and translated.
struct DocumentPage {
  std::string text;
  std::string translation;
  std::string label;  // where the translation came from
  friend bool operator==(const DocumentPage&, const DocumentPage&) = default;
};
struct PageRecognized {
  std::optional<DocumentPage> page;
  std::string source;
  std::string target;
  std::uint64_t document_sequence = 0;
  std::uint64_t generation = 0;
  std::uint32_t page_index = 0;
  std::shared_ptr<const Pixmap> preview;
  bool processed = false;
};

// The service's own status, asked for once per page-data load while the offline page shows a
// usable package record; none when the service could not be asked (the message says why).
struct ServiceStatusPolled {
  std::uint64_t request = 0;
  std::optional<ServiceStatus> status;
};

using Payload = std::variant<SignInStep, ProfileLoaded, UpdateChecked, UpdateApplied, Done, AccountChanged,
                             SyncOverview, BackupList, BackupHistory, PairingCode, OfflineStatusLoaded,
                             WordPacksLoaded, TranslationDone, ScreenshotRecognized, OfflineEnabled, RecognizedText,
                             DocumentPages, PageRecognized, ServiceStatusPolled>;
static_assert(std::variant_size_v<Payload> == kJobEventKindCount);

}  // namespace job_event

struct JobEvent {
  std::string message;  // shown as the toast when not empty
  job_event::Payload payload;

  JobEventKind kind() const { return static_cast<JobEventKind>(payload.index()); }
};

// How a job hands over its events: finishes_job is true on its last one.
using JobPost = std::function<void(JobEvent event, bool finishes_job)>;

}  // namespace tavn::settings_control
