// SPDX-License-Identifier: Apache-2.0
#include "offline/download.h"

#include <cerrno>
#include <limits>
#include <optional>
#include <system_error>

#include "data_files/file_transaction.h"
#include "data_files/read_data_file.h"
#include "ime_core/platform/fd_io.h"
#include "ime_core/platform/os_text.h"
#include "net/api_agent.h"
#include "offline/download_files.h"
#include "offline/download_range.h"
#include "offline/part_meta.h"
#include "platform/http_headers.h"

namespace tavn {
namespace {

namespace fs = std::filesystem;
using Kind = DownloadError::Kind;

DownloadError write_failure(std::string text) { return DownloadError::with_detail(Kind::Write, std::move(text)); }

std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}


// The bytes of the .part are of the wanted archive only when the meta says so: the same digest
// and size, and, when no digest can tell archives apart, the same address.
bool may_resume(const fs::path& meta_path, const PartMeta& wanted) {
  const std::optional<std::string> text = read_data_file_or_none(meta_path);
  if (!text) return false;
  const std::optional<PartMeta> meta = read_part_meta(*text);
  if (!meta || meta->sha256 != wanted.sha256 || meta->size_bytes != wanted.size_bytes) return false;
  return !wanted.sha256.empty() || meta->url == wanted.url;
}

// Failures that say the partial bytes are not of this archive, and a cancel, leave nothing to
// resume.
bool drops_partial_files(const DownloadError& error) {
  switch (error.kind) {
    case Kind::RangeMismatch:
    case Kind::Cancelled:
    case Kind::ChecksumMismatch: return true;
    case Kind::SizeMismatch: return error.actual_bytes > error.expected_bytes;
    default: return false;
  }
}

// One reply's body, appended to the .part as it arrives.
class PartWriter final : public HttpStreamSink {
 public:
  PartWriter(fs::path part, std::uint64_t offset, std::uint64_t size_bytes, DownloadContext& context)
      : part_(std::move(part)), offset_(offset), size_bytes_(size_bytes), context_(context),
        meter_(DownloadClock::now()) {}

  bool on_head(long status, const HttpHeaders& headers) override {
    // Statuses of 400 and more are classified as they are, whatever they say of their body.
    if (status >= 400) return false;
    const auto length = check_content_length(header_value(headers, "content-length"));
    if (!length) return stop(length.error());
    if (status == 200) return start_whole(*length);
    if (status == 206) return start_part(header_value(headers, "content-range"), *length);
    return false;
  }

  bool on_body(std::string_view piece) override {
    while (!piece.empty()) {
      const std::string_view bytes = piece.substr(0, kDownloadPieceBytes);
      piece.remove_prefix(bytes.size());
      if (!take(bytes)) return false;
    }
    return true;
  }

  const std::optional<DownloadError>& error() const { return error_; }
  bool receiving() const { return static_cast<bool>(file_); }

  // After the whole body: the offset it brings the .part to, when it is what the reply promised.
  std::expected<std::uint64_t, DownloadError> finish() {
    if (expected_end_ && count_ != *expected_end_) return std::unexpected(DownloadError::size_mismatch(*expected_end_, count_));
    if (auto closed = close_file(std::move(file_)); !closed) return std::unexpected(write_failure(closed.error()));
    return count_;
  }

  // Whether the archive has more bytes than this reply reached.
  bool more_to_come() const { return known_total_ && count_ < *known_total_; }

 private:
  bool stop(DownloadError error) {
    error_ = std::move(error);
    return false;
  }

  bool start_whole(std::optional<std::uint64_t> length) {
    if (size_bytes_ != 0 && length && *length != size_bytes_) return stop(DownloadError::size_mismatch(size_bytes_, *length));
    // A new file of the owner's only (the meta beside it may hold a signed address), made by this
    // call: whatever stood at the name, a link too, is removed rather than written through.
    std::error_code error;
    fs::remove(part_, error);
    if (error) return stop(write_failure(os_error_text(error.value())));
    auto made = open_file(part_, FileOpen{.access = FileAccess::Write, .creation = FileCreation::CreateNew,
                                          .permissions = 0600, .follow_links = false});
    if (!made) return stop(write_failure(os_text(made.error())));
    file_ = std::move(*made);
    count_ = 0;
    if (size_bytes_ != 0) {
      expected_end_ = size_bytes_;
    } else if (length) {
      expected_end_ = *length;
    }
    known_total_ = expected_end_;
    return true;
  }

  bool start_part(std::optional<std::string_view> content_range, std::optional<std::uint64_t> length) {
    const auto reply = check_partial_reply(offset_, size_bytes_, content_range, length);
    if (!reply) return stop(reply.error());
    // Never through a link put at the name since the offset was taken.
    auto opened = open_file(part_, FileOpen{.access = FileAccess::Write, .follow_links = false, .append = true});
    if (!opened) return stop(write_failure(os_text(opened.error())));
    const auto info = file_info(opened->get());
    if (!info) return stop(write_failure(info.error()));
    if (!info->regular || info->size != reply->start) return stop(DownloadError::of(Kind::RangeMismatch));
    file_ = std::move(*opened);
    count_ = reply->start;
    expected_end_ = reply->end_exclusive;
    known_total_ = reply->known_total;
    return true;
  }

  bool take(std::string_view bytes) {
    if (bytes.size() > std::numeric_limits<std::uint64_t>::max() - count_) return stop(DownloadError::of(Kind::RangeMismatch));
    count_ += bytes.size();
    if (expected_end_ && count_ > *expected_end_) return stop(DownloadError::size_mismatch(*expected_end_, count_));
    if (auto written = write_all(file_.get(), as_bytes(bytes)); !written) return stop(write_failure(written.error()));
    const DownloadClock::time_point now = DownloadClock::now();
    meter_.add(bytes.size(), now);
    if (context_.control.cancel.load()) return stop(DownloadError::of(Kind::Cancelled));
    if (context_.control.pause.load()) return stop(DownloadError::of(Kind::Paused));
    if (now - context_.last_publication >= kProgressPublishSpan) {
      context_.last_publication = now;
      publish_download_progress(context_.runtime, count_, known_total_, meter_.speed());
    }
    return true;
  }

  fs::path part_;
  std::uint64_t offset_;
  std::uint64_t size_bytes_;
  DownloadContext& context_;
  SpeedMeter meter_;
  UniqueFd file_;
  std::uint64_t count_ = 0;
  std::optional<std::uint64_t> expected_end_;
  std::optional<std::uint64_t> known_total_;
  std::optional<DownloadError> error_;
};

// How much of the archive the .part holds. Anything but a regular file at its name (a link put
// there too) is removed, never read or written through, and the download starts over.
std::expected<std::uint64_t, DownloadError> part_length(const fs::path& part) {
  const auto there = link_info(part);
  if (!there) return std::unexpected(write_failure(os_text(there.error())));
  if (!*there) return 0;
  if ((*there)->kind == FileKind::Regular) return (*there)->size;
  std::error_code error;
  fs::remove(part, error);
  if (error) return std::unexpected(write_failure(os_error_text(error.value())));
  return 0;
}

// The finished .part opened once for its length (size_bytes unless 0) and digest, which the
// caller may keep using.
std::expected<DownloadedFile, DownloadError> opened_part(const fs::path& part, std::uint64_t size_bytes) {
  auto file = open_downloaded_file(part);
  if (!file) return std::unexpected(write_failure(std::move(file.error().text)));
  if (size_bytes != 0 && file->size() != size_bytes) {
    return std::unexpected(DownloadError::size_mismatch(size_bytes, file->size()));
  }
  if (auto hashed = hash_downloaded_file(*file); !hashed) return std::unexpected(write_failure(std::move(hashed.error())));
  return std::move(*file);
}

HttpRequest archive_request(const std::string& url, std::uint64_t offset, DownloadControl& control) {
  HttpRequest request;
  request.url = url;
  // The archive is stored as it is: a compressed transfer would make the byte ranges another
  // file's.
  set_request_header(request, "accept-encoding", "identity");
  if (offset != 0) set_request_header(request, "range", "bytes=" + std::to_string(offset) + "-");
  // Also while connecting or waiting for the first byte, which may take the body time-out.
  request.cancelled = [&control] { return control.cancel.load() || control.pause.load(); };
  return request;
}


std::expected<DownloadedFile, DownloadError> fetch(HttpClient& agent, const fs::path& downloads, const DownloadRequest& request,
                                            DownloadContext& context) {
  std::error_code error;
  fs::create_directories(downloads, error);
  if (error) return std::unexpected(write_failure(os_error_text(error.value())));
  const fs::path part = downloads / (request.file_name + ".part");
  const fs::path meta_path = downloads / (request.file_name + ".part.meta");
  const PartMeta wanted{request.url, ascii_lower(request.sha256), request.size_bytes};

  if (!may_resume(meta_path, wanted)) {
    fs::remove(part, error);
    if (error) return std::unexpected(write_failure(os_error_text(error.value())));
  }
  // Written before the first request, so that bytes kept by a killed process are always of the
  // archive this names.
  const std::string meta_text = part_meta_text(wanted);
  const auto meta_written =
      write_file_atomic(meta_path, ByteSpan(reinterpret_cast<const std::uint8_t*>(meta_text.data()), meta_text.size()));
  if (!meta_written) return std::unexpected(write_failure(meta_written.error()));

  const auto kept = part_length(part);
  if (!kept) return std::unexpected(kept.error());
  std::uint64_t offset = *kept;
  if (request.size_bytes != 0 && offset > request.size_bytes) {
    fs::remove(part, error);
    offset = 0;
  }

  bool restarted_after_416 = false;
  while (request.size_bytes == 0 || offset < request.size_bytes) {
    PartWriter writer(part, offset, request.size_bytes, context);
    const HttpOutcome outcome = agent.send_streamed(archive_request(request.url, offset, context.control), writer);
    if (writer.error()) return std::unexpected(*writer.error());
    long status = 0;
    if (!outcome) {
      if (outcome.error().text == kCancelledText) {
        if (context.control.cancel.load()) return std::unexpected(DownloadError::of(Kind::Cancelled));
        if (context.control.pause.load()) return std::unexpected(DownloadError::of(Kind::Paused));
      }
      if (outcome.error().status == 0) return std::unexpected(DownloadError::with_detail(Kind::Network, outcome.error().text));
      status = outcome.error().status;
    } else {
      status = outcome->status;
    }
    if (writer.receiving()) {
      const auto reached = writer.finish();
      if (!reached) return std::unexpected(reached.error());
      offset = *reached;
      if (writer.more_to_come()) continue;
      break;
    }
    if (status == 401 || status == 403 || status == 410) return std::unexpected(DownloadError::of(Kind::UrlExpired));
    if (status != 416 || offset == 0 || restarted_after_416) {
      return std::unexpected(DownloadError::http_status(static_cast<std::uint16_t>(status)));
    }
    // The server has nothing past the offset: either the .part is already whole, which only its
    // digest can tell when the size is unknown, or it is not of this archive.
    restarted_after_416 = true;
    if (request.size_bytes == 0 && !wanted.sha256.empty()) {
      auto whole = opened_part(part, 0);
      if (!whole) return std::unexpected(whole.error());
      if (whole->sha256() == wanted.sha256) return std::move(*whole);
    }
    fs::remove(part, error);
    if (error) return std::unexpected(write_failure(os_error_text(error.value())));
    offset = 0;
  }

  auto whole = opened_part(part, request.size_bytes);
  if (!whole) return std::unexpected(whole.error());
  if (!wanted.sha256.empty() && whole->sha256() != wanted.sha256) {
    return std::unexpected(DownloadError::with_detail(Kind::ChecksumMismatch, whole->sha256()));
  }
  return std::move(*whole);
}

}  // namespace

HttpClientOptions package_transfer_options() {
  HttpClientOptions options = download_agent(HttpClientOptions{});
  options.whole_call_limit = std::nullopt;
  options.connect_limit = std::chrono::seconds(8);
  options.body_stall_limit = std::chrono::seconds(3'600);
  return options;
}

std::expected<DownloadedFile, DownloadError> resumable_download_file(HttpClient& agent, const fs::path& downloads,
                                                                    const DownloadRequest& request,
                                                                    DownloadContext context) {
  auto result = fetch(agent, downloads, request, context);
  if (!result && drops_partial_files(result.error())) remove_partial_download(downloads, request.file_name);
  return result;
}

std::expected<fs::path, DownloadError> resumable_download(HttpClient& agent, const fs::path& downloads,
                                                         const DownloadRequest& request, DownloadContext context) {
  auto file = resumable_download_file(agent, downloads, request, context);
  if (!file) return std::unexpected(std::move(file.error()));
  return downloads / (request.file_name + ".part");
}

}  // namespace tavn
