// SPDX-License-Identifier: Apache-2.0
#include "net/crash_upload.h"

#include <algorithm>
#include <map>
#include <thread>

#include "crash_report/crash_record.h"
#include "data_files/read_data_file.h"
#include "log/service_log.h"
#include "net/api_error.h"
#include "net/api_url.h"
#include "store/settings_store.h"
#include "store/signed_in_account.h"
#include "threads/named_thread.h"
#include "platform/http_headers.h"

namespace tavn {
namespace {

// As deep as records are ever allowed to nest; deeper files count as malformed.
constexpr std::size_t kRecordDepthLimit = 128;

bool has_json_extension(const std::filesystem::path& path) {
  // The text after the last dot, which must not be the first character of the name.
  return path.filename().extension() == ".json";
}

// The queue's record names, in byte order; nothing when the folder cannot be listed.
std::optional<std::vector<std::filesystem::path>> record_paths(const std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec);
  if (ec) return std::nullopt;
  std::vector<std::filesystem::path> paths;
  for (const std::filesystem::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) break;
    if (has_json_extension(it->path())) paths.push_back(it->path());
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

void remove_quietly(const std::filesystem::path& path) {
  std::error_code ec;
  std::filesystem::remove(path, ec);
}

void write_sorted(std::string& out, const JsonValue& value) {
  switch (value.kind) {
    case JsonValue::Kind::Null: out += "null"; return;
    case JsonValue::Kind::Bool: out += value.boolean ? "true" : "false"; return;
    case JsonValue::Kind::Number: out += value.text; return;
    case JsonValue::Kind::String: append_json_string(out, value.text); return;
    case JsonValue::Kind::Array:
      out += '[';
      for (std::size_t i = 0; i < value.items.size(); ++i) {
        if (i > 0) out += ',';
        write_sorted(out, value.items[i]);
      }
      out += ']';
      return;
    case JsonValue::Kind::NumberArray:
      out += '[';
      out += value.text;
      out += ']';
      return;
    case JsonValue::Kind::Object: {
      std::map<std::string_view, const JsonValue*> members;
      for (const JsonMember& member : value.members) members[member.key] = &member.value;
      out += '{';
      bool first = true;
      for (const auto& [key, member] : members) {
        if (!first) out += ',';
        first = false;
        append_json_string(out, key);
        out += ':';
        write_sorted(out, *member);
      }
      out += '}';
      return;
    }
  }
}

}  // namespace

std::string crash_upload_url(std::string_view api_base) { return api_url(api_base, kCrashUploadPath); }

std::string sorted_json(const JsonValue& value) {
  std::string out;
  write_sorted(out, value);
  return out;
}

std::optional<JsonValue> parse_crash_record(std::string_view text) {
  // A key given twice is refused at any depth: what is sent is written from a map, which keeps one
  // of the two, so the record sent would not be the record that was checked.
  auto parsed = parse_json(text, JsonParseOptions{.max_depth = kRecordDepthLimit, .refuse_duplicate_keys = true});
  if (!parsed || !parsed->is_object()) return std::nullopt;
  const JsonValue* summary = parsed->find("summary");
  if (summary == nullptr || !summary->is_string()) return std::nullopt;
  return std::move(*parsed);
}

std::string crash_upload_body(const std::vector<JsonValue>& records) {
  std::string body = "{\"reports\":[";
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (i > 0) body += ',';
    write_sorted(body, records[i]);
  }
  body += "]}";
  return body;
}

void crash_upload_pass(const CrashUploadContext& context) {
  if (context.offline()) return;
  const std::optional<std::vector<std::filesystem::path>> listed = record_paths(context.folder);
  if (!listed || listed->empty()) return;
  const std::string api_base = context.api_base();
  const std::optional<std::string> token = context.bearer_token();
  if (context.offline()) return;

  const std::optional<std::vector<std::filesystem::path>> paths = record_paths(context.folder);
  if (!paths) return;
  std::vector<std::filesystem::path> sent;
  std::vector<JsonValue> records;
  for (std::size_t i = 0; i < paths->size() && i < kCrashUploadBatch; ++i) {
    const std::filesystem::path& path = (*paths)[i];
    const std::optional<std::string> text = read_data_file_or_none(path);
    if (!text) {
      remove_quietly(path);
      continue;
    }
    std::optional<JsonValue> parsed = parse_crash_record(*text);
    if (!parsed) {
      remove_quietly(path);
      continue;
    }
    records.push_back(std::move(*parsed));
    sent.push_back(path);
  }
  if (records.empty()) return;

  HttpRequest request{"POST", crash_upload_url(api_base), {}, crash_upload_body(records)};
  set_request_header(request, "Content-Type", "application/json; charset=utf-8");
  if (token && !token->empty()) set_request_header(request, "Authorization", "Bearer " + *token);
  const ApiResult answer = check_response(context.agent->send(std::move(request)));
  if (!answer) {
    if (context.log != nullptr) {
      context.log->write(LogLevel::Warn, std::string(kCrashUploadFailed) + net_error_text(answer.error()));
    }
    return;
  }
  const JsonValue* accepted = answer->is_object() ? answer->find("accepted") : nullptr;
  const std::optional<std::uint64_t> count = accepted != nullptr ? accepted->as_u64() : std::nullopt;
  // Anything short of all of them keeps every file: the server may have taken any subset.
  if (!count || *count != sent.size()) return;
  for (const std::filesystem::path& path : sent) remove_quietly(path);
}

void run_crash_uploads(const CrashUploadContext& context, const UploadSleep& sleep) {
  if (!sleep(kCrashUploadFirstWait)) return;
  do {
    crash_upload_pass(context);
  } while (sleep(kCrashUploadInterval));
}

void upload_crash_records(SettingsStore& store) {
  ServiceLogSink log;
  const CrashUploadContext context{
      crash_queue_dir(),
      [] { return offline_mode_switch(); },
      [&store] { return current_settings(store)->api_base_url; },
      [&store] { return signed_in_account(store); },
      api_agent(store),
      &log,
  };
  run_crash_uploads(context, [](std::chrono::seconds wait) {
    std::this_thread::sleep_for(wait);
    return true;
  });
  for (;;) std::this_thread::sleep_for(kCrashUploadInterval);
}

bool start_crash_upload(SettingsStore& store) {
  return start_named_thread("tavn-crash-report", [&store] { upload_crash_records(store); });
}

}  // namespace tavn
