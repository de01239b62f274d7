// SPDX-License-Identifier: Apache-2.0
#include "net/lexicon_sync.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <utility>

#include "ime_core/base/bytes.h"
#include "ime_core/base/utf8.h"
#include "ime_core/json/json.h"
#include "net/download_answer.h"
#include "net/lexicon_import.h"
#include "net/lexicon_snapshot.h"
#include "net/sha256_hex.h"
#include "net/sync_items.h"
#include "store/settings_store.h"
#include "unicode/char_props.h"
#include "platform/http_headers.h"

namespace tavn {
namespace {

constexpr std::string_view kLexiconPathPrefix = "/api/v1/sync/lexicon/";
constexpr std::uint64_t kNanosPerSecond = 1'000'000'000;

ApiError invalid(std::string_view text) { return ApiError{ApiError::Kind::InvalidResponse, std::string(text), 0}; }

// Whole seconds from then to now; 0 for a then after now.
std::uint64_t seconds_since(std::uint64_t then_ns, std::uint64_t now_ns) {
  return now_ns > then_ns ? (now_ns - then_ns) / kNanosPerSecond : 0;
}

bool recently_uploaded(const LexiconUploads& uploads, const std::string& code, std::uint64_t now_ns) {
  const auto found = uploads.find(code);
  return found != uploads.end() &&
         seconds_since(found->second, now_ns) < static_cast<std::uint64_t>(kLexiconUploadSpacing.count());
}

bool due(const LexiconChanges& entry, std::uint64_t now_ns) {
  if (entry.count >= kLexiconChangesDue) return true;
  return entry.count != 0 && entry.first_change_ns &&
         seconds_since(*entry.first_change_ns, now_ns) >= static_cast<std::uint64_t>(kLexiconQuietSpell.count());
}

HttpRequest authorized(const ApiClient& client, std::string method, std::string_view code) {
  HttpRequest request;
  request.method = std::move(method);
  request.url = client.url(lexicon_path(code));
  if (client.token && !client.token->empty()) set_request_header(request, "authorization", "Bearer " + *client.token);
  return request;
}

std::string signed_decimal(std::int64_t value) { return std::to_string(value); }

// Only error texts go into the lines: snapshot contents and tokens never reach the log.
void warn_failed(LogSink& log, std::string_view code, const ApiError& error) {
  log.write(LogLevel::Warn, fmt::format(fmt::runtime(kLexiconSyncFailed), code, net_error_text(error)));
}

enum class Round { Ended, Conflict };

// One exchange of a language: download, take in, export, upload.
std::expected<Round, ApiError> sync_round(SyncPass& pass, const LexiconSyncEnv& env, LexiconUploads& uploads,
                                          const std::string& code, Language language) {
  const ApiClient download_client{pass.client.base, pass.client.token, env.download};
  auto cloud = download_lexicon(download_client, code);
  if (!cloud) return std::unexpected(std::move(cloud.error()));

  const auto held = pass.state.lexicon_rev.find(code);
  const std::int64_t taken_in = held != pass.state.lexicon_rev.end() ? held->second : 0;
  if (cloud->body && taken_in < cloud->rev) {
    auto unpacked = unpack_archive(*cloud->body, env.unpack_limit);
    if (!unpacked) {
      return std::unexpected(invalid(unpacked.error() == kArchiveTooLargeText ? kLexiconTooLarge : unpacked.error()));
    }
    const std::string text = utf8_lossy(as_bytes(*unpacked));
    // A merge: replacing would drop what this device learned since its last upload.
    auto imported = env.access.import_snapshot(language, text);
    if (!imported) {
      // A snapshot this engine refuses (a newer format) is never overwritten from here.
      pass.log.write(LogLevel::Warn, imported.error());
      pass.log.write(LogLevel::Warn, fmt::format(fmt::runtime(kLexiconRefusedByEngine), code));
      return Round::Ended;
    }
    pass.state.lexicon_rev[code] = cloud->rev;
  }

  auto snapshot = env.access.export_snapshot(language);
  if (!snapshot || !*snapshot) return Round::Ended;
  auto format = lexicon_model_format(**snapshot, code);
  if (!format) return std::unexpected(std::move(format.error()));
  auto body = gzip_archive(**snapshot);
  if (!body) return std::unexpected(invalid(body.error()));

  auto rev = upload_lexicon(pass.client, code, std::move(*body), cloud->rev, *format);
  if (!rev) {
    if (rev.error().kind == ApiError::Kind::Conflict) return Round::Conflict;
    return std::unexpected(std::move(rev.error()));
  }
  pass.state.lexicon_rev[code] = *rev;
  uploads[code] = env.now_ns();
  pass.write_state();
  return Round::Ended;
}

void sync_language(SyncPass& pass, const LexiconSyncEnv& env, LexiconUploads& uploads, const std::string& code,
                   Language language) {
  for (int conflicts = 0;;) {
    auto round = sync_round(pass, env, uploads, code, language);
    if (!round) {
      warn_failed(pass.log, code, round.error());
      return;
    }
    if (*round == Round::Ended) return;
    ++conflicts;
    env.sleep(kLexiconConflictWait * (1 << (conflicts - 1)));
    if (conflicts >= kLexiconConflictsPerPass) {
      pass.log.write(LogLevel::Warn, fmt::format(fmt::runtime(kLexiconConflictsGaveUp), code));
      return;
    }
  }
}

}  // namespace

LexiconAccess engine_lexicon_access(EngineManager& manager) {
  return LexiconAccess{
      [&manager](Language language) { return export_lexicon_snapshot(manager, language); },
      [&manager](Language language, std::string_view text) {
        return import_personal_lexicon(manager, language, text, true);
      },
  };
}

HttpClientOptions lexicon_download_options() {
  HttpClientOptions options = api_agent_options();
  options.body_limit = kArchiveDownloadLimit;
  return options;
}

std::string lexicon_path(std::string_view code) { return std::string(kLexiconPathPrefix) + std::string(code); }

bool lexicon_synced_code(std::string_view code) { return code == "zh" || code == "mvf" || code == "mn_cyrl"; }

std::vector<std::string> select_lexicon_codes(SyncSignal& signal, const std::vector<SyncNotice>& notices,
                                              const LexiconUploads& uploads, std::uint64_t now_ns) {
  std::vector<std::string> selected;
  if (auto changes = signal.changes.lock()) {
    for (auto& [code, entry] : (*changes)->lexicon) {
      if (recently_uploaded(uploads, code, now_ns) || !due(entry, now_ns)) continue;
      selected.push_back(code);
      entry = LexiconChanges{};
    }
  }
  for (const SyncNotice& notice : notices) {
    if (notice.kind != SyncNotice::Kind::Lexicon || !lexicon_synced_code(notice.lang)) continue;
    if (std::find(selected.begin(), selected.end(), notice.lang) == selected.end()) selected.push_back(notice.lang);
  }
  return selected;
}

std::int64_t lexicon_remote_rev(const std::optional<std::string>& header) {
  if (!header) return 0;
  std::string_view digits = *header;
  // from_chars takes a "-" but no "+"; after a "+" only digits may follow.
  if (!digits.empty() && digits.front() == '+') {
    digits.remove_prefix(1);
    if (digits.empty() || digits.front() < '0' || digits.front() > '9') return 0;
  }
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || end != digits.data() + digits.size()) return 0;
  return value;
}

std::expected<std::int64_t, ApiError> lexicon_model_format(std::string_view snapshot, std::string_view code) {
  std::string_view rest = snapshot;
  for (;;) {
    std::string_view at = rest;
    const char32_t c = next_code_point(at);
    if (c == kNoCodePoint || !is_white_space(c)) break;
    rest = at;
  }
  if (rest.empty() || rest.front() != '{') return std::unexpected(invalid(kLexiconNotObject));
  const auto parsed = parse_json(snapshot);
  if (!parsed || !parsed->is_object()) return std::unexpected(invalid(kLexiconBadModel));
  const std::optional<std::int64_t> format = json_integer_value(parsed->find("v"));
  const JsonValue* lang = parsed->find("lang");
  if (!format || (*format != 1 && *format != 2) || lang == nullptr || !lang->is_string() || lang->text != code) {
    return std::unexpected(invalid(kLexiconBadModel));
  }
  return *format;
}

std::expected<CloudLexicon, ApiError> download_lexicon(const ApiClient& client, std::string_view code) {
  if (offline_mode_switch()) return std::unexpected(ApiError{ApiError::Kind::OfflineMode, {}, 0});
  if (!client.agent) return std::unexpected(ApiError{ApiError::Kind::Network, "no API agent", 0});
  const HttpOutcome outcome = client.agent->send(authorized(client, "GET", code));
  if (!outcome) return std::unexpected(ApiError{ApiError::Kind::Network, outcome.error().text, 0});
  const HttpResponse& response = *outcome;
  if (response.status == 404) return CloudLexicon{};
  if (response.status < 200 || response.status > 299) return std::unexpected(refused_answer(response));
  if (response.body_too_long) return std::unexpected(invalid(kLexiconTooLarge));
  const std::optional<std::string> checksum = announced_checksum(response);
  if (checksum && sha256_hex(response.body) != *checksum) return std::unexpected(invalid(kLexiconChecksumMismatch));
  return CloudLexicon{response.body, lexicon_remote_rev(response.header("x-rev"))};
}

std::expected<std::int64_t, ApiError> upload_lexicon(const ApiClient& client, std::string_view code,
                                                     std::string body, std::int64_t based_on, std::int64_t format) {
  if (offline_mode_switch()) return std::unexpected(ApiError{ApiError::Kind::OfflineMode, {}, 0});
  if (!client.agent) return std::unexpected(ApiError{ApiError::Kind::Network, "no API agent", 0});
  HttpRequest request = authorized(client, "PUT", code);
  set_request_header(request, "content-type", "application/octet-stream");
  set_request_header(request, "if-match-rev", signed_decimal(based_on));
  set_request_header(request, "x-sha256", sha256_hex(body));
  set_request_header(request, "x-model-format", signed_decimal(format));
  request.body = std::move(body);
  const HttpOutcome outcome = client.agent->send(std::move(request));
  if (outcome && outcome->status == 409) {
    return std::unexpected(ApiError{ApiError::Kind::Conflict, std::string(kConflictText), 409});
  }
  const ApiResult answer = check_response(outcome);
  if (!answer) return std::unexpected(answer.error());
  return answer_rev(*answer);
}

void run_lexicon_step(SyncPass& pass, SyncSignal& signal, LexiconUploads& uploads, const LexiconSyncEnv& env) {
  if (!pass.health.lexicon || !pass.settings || !pass.settings->sync_lexicon) return;
  const std::vector<std::string> codes = select_lexicon_codes(signal, pass.requests.notices, uploads, env.now_ns());
  for (const std::string& code : codes) {
    if (!lexicon_synced_code(code)) continue;
    const std::optional<Language> language = language_from_code(code);
    if (!language) continue;
    sync_language(pass, env, uploads, code, *language);
  }
}

}  // namespace tavn
