// SPDX-License-Identifier: Apache-2.0
#include "offline/download_error.h"

#include <fmt/format.h>

namespace tavn {

std::string download_error_text(const DownloadError& error) {
  using Kind = DownloadError::Kind;
  switch (error.kind) {
    case Kind::UrlExpired: return "下载地址已过期";
    case Kind::HttpStatus: return fmt::format("下载失败（{}）", error.status);
    case Kind::Network: return "网络中断：" + error.detail;
    case Kind::Write: return "写入失败：" + error.detail;
    case Kind::RangeMismatch: return "下载范围与请求不符";
    case Kind::Paused:
    case Kind::Cancelled: return {};
    case Kind::ChecksumMismatch: return "文件校验失败";
    case Kind::SizeMismatch: return "文件大小不符";
  }
  return {};
}

PackageTaskOutcome check_download(const DownloadError& error) {
  using Kind = DownloadError::Kind;
  if (error.kind == Kind::Paused) return {PackageTaskOutcome::Kind::Paused, {}};
  if (error.kind == Kind::Cancelled) return {PackageTaskOutcome::Kind::Cancelled, {}};
  return {PackageTaskOutcome::Kind::Failure, download_error_text(error)};
}

std::expected<std::uint64_t, DownloadError> parse_decimal_u64(std::string_view text) {
  const auto refused = [] { return std::unexpected(DownloadError::of(DownloadError::Kind::RangeMismatch)); };
  if (text.empty()) return refused();
  std::uint64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return refused();
    const auto digit = static_cast<std::uint64_t>(c - '0');
    if (value > (UINT64_MAX - digit) / 10) return refused();
    value = value * 10 + digit;
  }
  return value;
}

}  // namespace tavn
