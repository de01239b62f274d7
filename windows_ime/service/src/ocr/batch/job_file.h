// SPDX-License-Identifier: Apache-2.0
#pragma once
// The job file: one per account and API base in the data folder, the job as compact JSON under
// the user's data protection, replaced whole on every save.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "ime_core/base/result.h"
#include "ocr/batch/batch_job.h"

namespace tavn {

class LogSink;

inline constexpr std::string_view kBatchStorageError = "batch_ocr.storage_error";

// <data root>/batch-ocr-<user id>-<16 hex digits>.bin, the digits the start of the SHA-256 of
// api_base without its trailing "/" characters, so "https://x/" and "https://x" share a name.
std::filesystem::path job_file_path(const std::filesystem::path& data_root, std::uint64_t user_id,
                                    std::string_view api_base);

// The job's file text: compact JSON, every key written in its fixed order. None when a path or a
// text is not well-formed UTF-8, which the file cannot hold.
std::optional<std::string> job_file_text(const Job& job);

// The job of a file text: one JSON object of the job's form and nothing after it but white space.
// None for a key given twice, a required key missing, a value of the wrong type or out of range
// for its width, an unknown page state or anything else that is no job; pages are taken as
// written (Recognizing too).
std::optional<Job> read_job_text(std::string_view text);

inline constexpr std::string_view kBatchSaveFailedLine = "批量识字保存：";
inline constexpr std::string_view kJobNotUtf8 = "任务含有不是有效 UTF-8 的路径或文字";

// Writes the file of the job's own account and API base; "batch_ocr.storage_error" when the job
// cannot be written as text, protected or stored, with WARN "批量识字保存：<why>" to log.
Result<void> save_job_file(const std::filesystem::path& data_root, const Job& job, LogSink& log);

// The job stored for this account and API base, or none: no file, a file that cannot be read or
// unprotected, no job text, or a job of another account or another API base text (byte for byte).
// A page left Recognizing by a run that ended with the service reads as Queued.
std::optional<Job> read_job_file(const std::filesystem::path& data_root, std::uint64_t user_id,
                                 std::string_view api_base);

}  // namespace tavn
