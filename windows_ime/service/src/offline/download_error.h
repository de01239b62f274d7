// SPDX-License-Identifier: Apache-2.0
#pragma once
// How a package download can end short of a whole, verified file, with the text the user sees for
// each, and what the package task makes of it.
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <utility>

namespace tavn {

struct DownloadError {
  enum class Kind {
    UrlExpired,
    HttpStatus,
    Network,
    Write,
    RangeMismatch,
    Paused,
    Cancelled,
    ChecksumMismatch,
    SizeMismatch,
  };
  Kind kind = Kind::Network;
  std::uint16_t status = 0;  // HttpStatus
  // Network: the HTTP client's or the body read's text; Write: the file system's;
  // ChecksumMismatch: the digest found (lower-case hex), never shown.
  std::string detail;
  std::uint64_t expected_bytes = 0;  // SizeMismatch, never shown
  std::uint64_t actual_bytes = 0;

  static DownloadError of(Kind kind) {
    DownloadError error;
    error.kind = kind;
    return error;
  }
  static DownloadError http_status(std::uint16_t status) {
    DownloadError error = of(Kind::HttpStatus);
    error.status = status;
    return error;
  }
  static DownloadError with_detail(Kind kind, std::string detail) {
    DownloadError error = of(kind);
    error.detail = std::move(detail);
    return error;
  }
  static DownloadError size_mismatch(std::uint64_t expected, std::uint64_t actual) {
    DownloadError error = of(Kind::SizeMismatch);
    error.expected_bytes = expected;
    error.actual_bytes = actual;
    return error;
  }

  friend bool operator==(const DownloadError&, const DownloadError&) = default;
};

// The user's text of a failure ("下载失败（404）", "网络中断：…", …); empty for a pause or a cancel,
// which are no failures.
std::string download_error_text(const DownloadError& error);

struct PackageTaskOutcome {
  enum class Kind { Completed, Paused, Cancelled, Failure };
  Kind kind = Kind::Completed;
  std::string text;  // Failure only

  friend bool operator==(const PackageTaskOutcome&, const PackageTaskOutcome&) = default;
};

// Paused and Cancelled as they are; every other kind a Failure with its text.
PackageTaskOutcome check_download(const DownloadError& error);

// One or more ASCII digits and nothing else, within 64 bits; RangeMismatch otherwise, as its only
// readers are the range checks.
std::expected<std::uint64_t, DownloadError> parse_decimal_u64(std::string_view text);

}  // namespace tavn
