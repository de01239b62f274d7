// SPDX-License-Identifier: Apache-2.0
#pragma once
// The service's uploader of crash records, the thread tavn-crash-report: every minute it sends the
// first twenty records of the queue folder (of every program) to the API and deletes them once the
// server says it took them all.
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ime_core/json/json.h"
#include "log/log_sink.h"
#include "net/api_agent.h"

namespace tavn {

class SettingsStore;

inline constexpr std::string_view kCrashUploadPath = "/api/v1/client/crash";
inline constexpr std::string_view kCrashUploadFailed = "崩溃记录上报失败(下次再试):";
inline constexpr std::size_t kCrashUploadBatch = 20;
inline constexpr std::chrono::seconds kCrashUploadFirstWait{10};
inline constexpr std::chrono::seconds kCrashUploadInterval{60};

// What one pass reads and uses; upload_crash_records fills it from the service.
struct CrashUploadContext {
  std::filesystem::path folder;
  std::function<bool()> offline;
  std::function<std::string()> api_base;
  std::function<std::optional<std::string>()> bearer_token;
  std::shared_ptr<ApiAgent> agent;
  LogSink* log = nullptr;
};

// The base without its trailing "/" followed by the upload path.
std::string crash_upload_url(std::string_view api_base);

// A JSON value written compactly with every object's keys in byte order (a repeated key keeps its
// last value). Numbers are written as they were read.
std::string sorted_json(const JsonValue& value);

// The record a queued file holds: a JSON object (white space around it allowed) with a string
// "summary" and no key given twice in any of its objects; nothing for any other content, which the
// uploader deletes unsent.
std::optional<JsonValue> parse_crash_record(std::string_view text);

// {"reports":[...]} of the records in the order given.
std::string crash_upload_body(const std::vector<JsonValue>& records);

// One pass: nothing while offline; unreadable or malformed records deleted; at most twenty sent;
// those deleted when the answer's "accepted" equals their number.
void crash_upload_pass(const CrashUploadContext& context);

// Waits 10 s, then runs a pass every 60 s for as long as sleep answers true.
using UploadSleep = std::function<bool(std::chrono::seconds)>;
void run_crash_uploads(const CrashUploadContext& context, const UploadSleep& sleep);

// The body of tavn-crash-report; never returns.
[[noreturn]] void upload_crash_records(SettingsStore& store);

// Starts tavn-crash-report over the store, which outlives the thread (the service's lives as long
// as the process); false when the thread was refused.
bool start_crash_upload(SettingsStore& store);

}  // namespace tavn
