// SPDX-License-Identifier: Apache-2.0
#include "offline/download_range.h"

#include <limits>
#include <string>

namespace tavn {
namespace {

std::unexpected<DownloadError> range_mismatch() {
  return std::unexpected(DownloadError::of(DownloadError::Kind::RangeMismatch));
}

bool same_ascii_letters(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const char folded = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    if (folded != lower[i]) return false;
  }
  return true;
}

}  // namespace

std::expected<std::optional<std::uint64_t>, DownloadError> check_content_length(std::optional<std::string_view> value) {
  if (!value) return std::optional<std::uint64_t>();
  for (const char c : *value) {
    const auto byte = static_cast<unsigned char>(c);
    if (!(byte == '\t' || (byte >= 0x20 && byte <= 0x7E))) return range_mismatch();
  }
  std::string_view digits = *value;
  if (digits.starts_with('+')) digits.remove_prefix(1);
  const auto parsed = parse_decimal_u64(digits);
  if (!parsed) return range_mismatch();
  return std::optional<std::uint64_t>(*parsed);
}

std::expected<ContentRange, DownloadError> parse_content_range(std::string_view value) {
  const std::size_t space = value.find(' ');
  if (space == std::string_view::npos) return range_mismatch();
  const std::string_view unit = value.substr(0, space);
  const std::string_view rest = value.substr(space + 1);
  const std::size_t slash = rest.find('/');
  if (slash == std::string_view::npos) return range_mismatch();
  const std::string_view range = rest.substr(0, slash);
  const std::string_view total = rest.substr(slash + 1);
  const std::size_t dash = range.find('-');
  if (dash == std::string_view::npos) return range_mismatch();
  if (!same_ascii_letters(unit, "bytes")) return range_mismatch();
  const auto start = parse_decimal_u64(range.substr(0, dash));
  const auto end = parse_decimal_u64(range.substr(dash + 1));
  if (!start || !end) return range_mismatch();
  ContentRange parsed{*start, *end, std::nullopt};
  if (total != "*") {
    const auto number = parse_decimal_u64(total);
    if (!number) return range_mismatch();
    parsed.total = *number;
  }
  return parsed;
}

std::expected<PartialReply, DownloadError> check_partial_reply(std::uint64_t offset, std::uint64_t size_bytes,
                                                               std::optional<std::string_view> content_range,
                                                               std::optional<std::uint64_t> content_length) {
  // A part of nothing was asked for only when the request had a range.
  if (offset == 0 || !content_range) return range_mismatch();
  const auto range = parse_content_range(*content_range);
  if (!range) return std::unexpected(range.error());
  if (range->start != offset) return range_mismatch();
  if (range->end == std::numeric_limits<std::uint64_t>::max()) return range_mismatch();
  const std::uint64_t end_exclusive = range->end + 1;
  if (end_exclusive <= range->start) return range_mismatch();
  if (range->total) {
    if (*range->total < end_exclusive) return range_mismatch();
    if (size_bytes != 0 && *range->total != size_bytes) return range_mismatch();
  }
  if (content_length && *content_length != end_exclusive - range->start) return range_mismatch();
  PartialReply reply{range->start, end_exclusive, range->total};
  if (!reply.known_total && size_bytes != 0) reply.known_total = size_bytes;
  return reply;
}

}  // namespace tavn
