// SPDX-License-Identifier: Apache-2.0
// A download reply's Content-Length and Content-Range come from any server. Whatever the bytes,
// an accepted length is exactly its digits' value, an accepted range writes back as itself, and a
// partial reply let through starts at the offset asked for, ends after it, fits its total and the
// archive's size, and carries as many bytes as it says.
#include <string>

#include "offline/download_range.h"
#include "support/fuzz_input.h"

namespace {

using namespace tavn;

std::uint64_t number_or_zero(std::string_view text) {
  const auto parsed = parse_decimal_u64(text);
  return parsed ? *parsed : 0;
}

void check_length(std::string_view value) {
  const auto length = check_content_length(value);
  if (!length) return;
  CHECK(length->has_value());
  std::string_view digits = value;
  if (digits.starts_with('+')) digits.remove_prefix(1);
  CHECK(!digits.empty());
  CHECK(digits.find_first_not_of("0123456789") == std::string_view::npos);
  CHECK(check_content_length(std::to_string(**length)).value() == *length);
}

void check_range(std::string_view value) {
  const auto range = parse_content_range(value);
  if (!range) return;
  const std::string written = "bytes " + std::to_string(range->start) + "-" + std::to_string(range->end) + "/" +
                              (range->total ? std::to_string(*range->total) : std::string("*"));
  CHECK(parse_content_range(written).value() == *range);
}

void check_reply(std::uint64_t offset, std::uint64_t size_bytes, std::string_view content_range,
                 std::string_view content_length) {
  const auto length = check_content_length(content_length);
  const std::optional<std::uint64_t> declared = length ? *length : std::nullopt;
  const auto reply = check_partial_reply(offset, size_bytes, content_range, declared);
  if (!reply) {
    CHECK(reply.error().kind == DownloadError::Kind::RangeMismatch);
    return;
  }
  CHECK(parse_content_range(content_range).has_value());
  CHECK(offset != 0);
  CHECK(reply->start == offset);
  CHECK(reply->end_exclusive > reply->start);
  // A total the server gave covers the part; an unknown one ("*") takes the archive's size, which
  // the length check after the body holds the part to.
  const auto range = parse_content_range(content_range);
  if (range->total) CHECK(*reply->known_total >= reply->end_exclusive);
  if (size_bytes != 0) CHECK(reply->known_total == size_bytes);
  if (declared) CHECK(*declared == reply->end_exclusive - reply->start);
  // Without a range header the same reply cannot be a part.
  CHECK(!check_partial_reply(offset, size_bytes, std::nullopt, declared).has_value());
}

}  // namespace

// The input: offset, archive size, Content-Range and Content-Length, one per line.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = tavn::fuzz::as_text(data, size);
  check_length(text);
  check_range(text);
  const std::vector<std::string_view> parts = tavn::fuzz::split_input(text, "\n", 4);
  if (parts.size() < 4) return 0;
  check_length(parts[3]);
  check_range(parts[2]);
  check_reply(number_or_zero(parts[0]), number_or_zero(parts[1]), parts[2], parts[3]);
  return 0;
}
