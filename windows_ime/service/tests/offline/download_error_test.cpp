// SPDX-License-Identifier: Apache-2.0
// The failures of a package download, their texts and outcomes, the strict number reader of the
// range checks, and the download's file routines.
#include "offline/download_error.h"

#include <gtest/gtest.h>

#include <fstream>

#include "ime_core/sha256/sha256.h"
#include "offline/download_files.h"
#include "temp_dir/temp_dir_test.h"

namespace tavn {
namespace {

namespace fs = std::filesystem;
using Kind = DownloadError::Kind;
using Outcome = PackageTaskOutcome::Kind;

TEST(DownloadError, EachFailureHasItsTextAndPauseAndCancelAreNoFailures) {
  const struct {
    DownloadError error;
    PackageTaskOutcome outcome;
  } cases[] = {
      {DownloadError::of(Kind::UrlExpired), {Outcome::Failure, "下载地址已过期"}},
      {DownloadError::http_status(404), {Outcome::Failure, "下载失败（404）"}},
      {DownloadError::with_detail(Kind::Network, "Timeout was reached"), {Outcome::Failure, "网络中断：Timeout was reached"}},
      {DownloadError::with_detail(Kind::Write, "No space left on device"),
       {Outcome::Failure, "写入失败：No space left on device"}},
      {DownloadError::of(Kind::RangeMismatch), {Outcome::Failure, "下载范围与请求不符"}},
      {DownloadError::with_detail(Kind::ChecksumMismatch, "ab12"), {Outcome::Failure, "文件校验失败"}},
      {DownloadError::size_mismatch(100, 99), {Outcome::Failure, "文件大小不符"}},
      {DownloadError::of(Kind::Paused), {Outcome::Paused, {}}},
      {DownloadError::of(Kind::Cancelled), {Outcome::Cancelled, {}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.outcome.text);
    EXPECT_EQ(check_download(c.error), c.outcome);
  }
}

TEST(ParseDecimalU64, DigitsOnlyWithinSixtyFourBits) {
  EXPECT_EQ(parse_decimal_u64("0"), 0u);
  EXPECT_EQ(parse_decimal_u64("0007"), 7u);
  EXPECT_EQ(parse_decimal_u64("18446744073709551615"), UINT64_MAX);
  for (const char* refused : {"18446744073709551616", "99999999999999999999", "+1", "-1", " 1", "1 ", "", "1a"}) {
    SCOPED_TRACE(refused);
    const auto parsed = parse_decimal_u64(refused);
    ASSERT_FALSE(parsed.has_value());
    EXPECT_EQ(parsed.error().kind, Kind::RangeMismatch);
  }
}

class DownloadFiles : public testdata::TempDirTest {};

TEST_F(DownloadFiles, TheDigestIsOfTheWholeFileAndAMissingOneIsTheSystemsText) {
  std::ofstream(dir_ / "empty");
  EXPECT_EQ(downloaded_file_sha256(dir_ / "empty"), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  // Longer than one piece, so the pieces must add up.
  std::string content(kDigestReadChunk + 3, 'a');
  content.back() = 'b';
  std::ofstream(dir_ / "big") << content;
  const Sha256Digest expected = sha256_bytes(as_bytes(content));
  EXPECT_EQ(downloaded_file_sha256(dir_ / "big"), hex_lower(ByteSpan(expected.data(), expected.size())));
  const auto missing = downloaded_file_sha256(dir_ / "missing");
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error(), "No such file or directory");
}

TEST_F(DownloadFiles, ThePartialFileAndItsRecordGoEachOnItsOwn) {
  std::ofstream(dir_ / "pkg.tar.gz.part.meta") << "{}";
  std::ofstream(dir_ / "other.part") << "x";
  remove_partial_download(dir_, "pkg.tar.gz");
  EXPECT_FALSE(fs::exists(dir_ / "pkg.tar.gz.part.meta"));
  EXPECT_TRUE(fs::exists(dir_ / "other.part"));
  std::ofstream(dir_ / "pkg.tar.gz.part") << "x";
  std::ofstream(dir_ / "pkg.tar.gz.part.meta") << "{}";
  remove_partial_download(dir_, "pkg.tar.gz");
  EXPECT_FALSE(fs::exists(dir_ / "pkg.tar.gz.part"));
  EXPECT_FALSE(fs::exists(dir_ / "pkg.tar.gz.part.meta"));
  remove_partial_download(dir_ / "nowhere", "pkg.tar.gz");
}

}  // namespace
}  // namespace tavn
