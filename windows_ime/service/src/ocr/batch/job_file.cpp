// SPDX-License-Identifier: Apache-2.0
#include "ocr/batch/job_file.h"

#include <string>

#include "data_files/file_transaction.h"
#include "ime_core/sha256/sha256.h"
#include "log/log_sink.h"
#include "platform/dpapi.h"
#include "platform/whole_file.h"

namespace tavn {

std::filesystem::path job_file_path(const std::filesystem::path& data_root, std::uint64_t user_id,
                                    std::string_view api_base) {
  const std::size_t kept = api_base.find_last_not_of('/');
  const std::string_view trimmed = kept == std::string_view::npos ? std::string_view() : api_base.substr(0, kept + 1);
  const std::string digest = hex_lower(sha256_bytes(as_bytes(trimmed)));
  return data_root / ("batch-ocr-" + std::to_string(user_id) + "-" + digest.substr(0, 16) + ".bin");
}

Result<void> save_job_file(const std::filesystem::path& data_root, const Job& job, LogSink& log) {
  const auto failed = [&](std::string_view why) -> Result<void> {
    log.write(LogLevel::Warn, std::string(kBatchSaveFailedLine) + std::string(why));
    return std::unexpected(std::string(kBatchStorageError));
  };
  const std::optional<std::string> text = job_file_text(job);
  if (!text) return failed(kJobNotUtf8);
  const auto blob = dpapi_protect(as_bytes(*text));
  if (!blob) return failed(blob.error());
  const Result<void> written = write_file_atomic(job_file_path(data_root, job.account_id, job.api_base), *blob);
  if (!written) return failed(written.error());
  return {};
}

std::optional<Job> read_job_file(const std::filesystem::path& data_root, std::uint64_t user_id,
                                 std::string_view api_base) {
  const auto blob = read_whole_file(job_file_path(data_root, user_id, api_base));
  if (!blob) return std::nullopt;
  const auto plain = dpapi_unprotect(*blob);
  if (!plain) return std::nullopt;
  std::optional<Job> job =
      read_job_text(as_text(*plain));
  // A file copied over another account's or server's name is not theirs.
  if (!job || job->account_id != user_id || job->api_base != api_base) return std::nullopt;
  for (Page& page : job->pages) {
    if (page.state == PageState::Recognizing) page.state = PageState::Queued;
  }
  return job;
}

}  // namespace tavn
