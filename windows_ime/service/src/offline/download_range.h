// SPDX-License-Identifier: Apache-2.0
#pragma once
// The checks of a download reply's Content-Length and Content-Range against what was asked for.
// Pure functions of the header texts, so that any bytes a server might send can be run through
// them.
#include <cstdint>
#include <expected>
#include <optional>
#include <string_view>

#include "offline/download_error.h"

namespace tavn {

// Printable ASCII and tabs reading as an optional "+" and decimal digits within 64 bits; none when
// the header is absent; RangeMismatch for anything else.
std::expected<std::optional<std::uint64_t>, DownloadError> check_content_length(std::optional<std::string_view> value);

struct ContentRange {
  std::uint64_t start = 0;
  std::uint64_t end = 0;                // inclusive, as written
  std::optional<std::uint64_t> total;   // none for "*"
  friend bool operator==(const ContentRange&, const ContentRange&) = default;
};

// "bytes <start>-<end>/<total or *>", the unit in any letter case; RangeMismatch otherwise.
std::expected<ContentRange, DownloadError> parse_content_range(std::string_view value);

// What a partial reply may bring: counting from start up to end_exclusive, with the archive's
// length when known.
struct PartialReply {
  std::uint64_t start = 0;
  std::uint64_t end_exclusive = 0;
  std::optional<std::uint64_t> known_total;
  friend bool operator==(const PartialReply&, const PartialReply&) = default;
};

// A 206 to a request from offset on, for an archive of size_bytes (0: unknown): it must start at
// the offset, end after it, fit its total and carry as many bytes as it says. RangeMismatch
// otherwise.
std::expected<PartialReply, DownloadError> check_partial_reply(std::uint64_t offset, std::uint64_t size_bytes,
                                                               std::optional<std::string_view> content_range,
                                                               std::optional<std::uint64_t> content_length);

}  // namespace tavn
