// SPDX-License-Identifier: Apache-2.0
#pragma once
// The lexicon step of a sync pass: a language's personal lexicon follows the account as one
// gzip-compressed snapshot per language. A language goes up once it has been taught enough or has
// been quiet for a while; a newer cloud snapshot (another device's) is merged in first, and the
// upload names the revision it is based on, so that a conflicting one is retried after taking in
// the newer snapshot.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ime_core/base/result.h"
#include "language/language.h"
#include "net/api_agent.h"
#include "net/api_client.h"
#include "net/api_error.h"
#include "net/gzip_archive.h"
#include "net/sync_pass.h"
#include "net_records/sync_signal.h"

namespace tavn {

class EngineManager;

inline constexpr std::string_view kLexiconSyncFailed = "{} 词库同步失败：{}";
inline constexpr std::string_view kLexiconRefusedByEngine = "{} 云端词库快照未被引擎接受（版本/语种不符）";
inline constexpr std::string_view kLexiconConflictsGaveUp = "{} 词库推送三次冲突，放弃本轮（下轮触发重来）";

inline constexpr std::string_view kLexiconChecksumMismatch = "词库快照校验失败";
inline constexpr std::string_view kLexiconTooLarge = "词库快照过大";
inline constexpr std::string_view kLexiconNotObject = "词库快照必须是 JSON 对象";
inline constexpr std::string_view kLexiconBadModel = "词库模型版本或语种无效";

// A language is due after this many changes, or this long after its first change.
inline constexpr std::uint64_t kLexiconChangesDue = kLexiconChangesToWake;
inline constexpr std::chrono::seconds kLexiconQuietSpell{900};
// A language uploaded this recently waits, keeping its changes.
inline constexpr std::chrono::seconds kLexiconUploadSpacing{300};
// Conflicting uploads of one language in one pass before it gives up; the n-th waits
// kLexiconConflictWait × 2^(n−1) first.
inline constexpr int kLexiconConflictsPerPass = 3;
inline constexpr std::chrono::milliseconds kLexiconConflictWait{300};

// Per language code, the monotonic time (ns) of its last successful upload: worker memory.
using LexiconUploads = std::map<std::string, std::uint64_t>;

// How the step reaches a language's lexicon; the pass builds it from the engine manager.
struct LexiconAccess {
  // The snapshot text, none without a lexicon; a failure has been logged already.
  std::function<Result<std::optional<std::string>>(Language)> export_snapshot;
  // Merges a snapshot text into the language's lexicon.
  std::function<Result<bool>(Language, std::string_view)> import_snapshot;
};

// export_lexicon_snapshot and import_personal_lexicon (merging) of the manager, which must outlive it.
LexiconAccess engine_lexicon_access(EngineManager& manager);

// What the step runs on besides the pass.
struct LexiconSyncEnv {
  LexiconAccess access;
  // The agent of the downloads: its body limit bounds a snapshot (lexicon_download_options).
  std::shared_ptr<ApiAgent> download;
  std::function<std::uint64_t()> now_ns;  // monotonic, the clock note_lexicon_change is given
  std::function<void(std::chrono::milliseconds)> sleep;
  std::size_t unpack_limit = kArchiveUnpackLimit;
};

// The API agent's options with a body limit of kArchiveDownloadLimit.
HttpClientOptions lexicon_download_options();

// "/api/v1/sync/lexicon/<code>"
std::string lexicon_path(std::string_view code);

// Whether the step serves the code: zh, mvf and mn_cyrl.
bool lexicon_synced_code(std::string_view code);

// The codes of this pass, in order: the due entries of the change table in code order (each reset;
// one uploaded less than kLexiconUploadSpacing ago is left as it is), then the codes of lexicon
// notices the step serves, in arrival order, not already there. A broken lock selects from the
// notices only and leaves the table alone.
std::vector<std::string> select_lexicon_codes(SyncSignal& signal, const std::vector<SyncNotice>& notices,
                                              const LexiconUploads& uploads, std::uint64_t now_ns);

// The revision of an "x-rev" value: a decimal integer with an optional sign within i64; 0 for
// anything else and for none.
std::int64_t lexicon_remote_rev(const std::optional<std::string>& header);

// The model format ("v") of a snapshot text that may be uploaded for code: after any leading
// White_Space it must begin with "{" (else InvalidResponse "词库快照必须是 JSON 对象"), and be a
// JSON object whose "v" is the integer 1 or 2 and whose "lang" is code (else InvalidResponse
// "词库模型版本或语种无效").
std::expected<std::int64_t, ApiError> lexicon_model_format(std::string_view snapshot, std::string_view code);

// The service's snapshot of a language: none after a 404, else the body and its revision.
struct CloudLexicon {
  std::optional<std::string> body;  // gzip-compressed
  std::int64_t rev = 0;
};

// GETs the language's snapshot through client (the download agent). OfflineMode without sending
// while offline mode is on; a transport failure is Network; a status outside 2xx other than 404
// goes through classify_status; a body beyond the agent's limit is InvalidResponse "词库快照过大",
// one not matching its "x-sha256" InvalidResponse "词库快照校验失败".
std::expected<CloudLexicon, ApiError> download_lexicon(const ApiClient& client, std::string_view code);

// PUTs a compressed snapshot based on revision based_on with its model format; the answer's "rev"
// (0 when it has no integer one). A 409 is Conflict with status 409; otherwise as download_lexicon.
std::expected<std::int64_t, ApiError> upload_lexicon(const ApiClient& client, std::string_view code,
                                                     std::string body, std::int64_t based_on, std::int64_t format);

// The pass's lexicon step, when the service offers it and sync_lexicon is on: each selected code's
// language synced in turn (take in a newer cloud snapshot, export, upload), a failure of one being
// a WARN line that never stops the next. A successful upload is noted in uploads and written with
// the state.
void run_lexicon_step(SyncPass& pass, SyncSignal& signal, LexiconUploads& uploads, const LexiconSyncEnv& env);

}  // namespace tavn
