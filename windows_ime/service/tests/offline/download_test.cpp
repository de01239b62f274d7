// SPDX-License-Identifier: Apache-2.0
// The resumable package download against a scripted loopback server: what a leftover .part and its
// meta make of the next attempt, how each kind of reply is checked, which failures keep the
// partial files, and how progress, pause and cancel behave.
#include "offline/download.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "ime_core/sha256/sha256.h"
#include "loopback_server/loopback_server.h"
#include "offline/download_files.h"
#include "offline/download_range.h"
#include "offline/part_meta.h"
#include "temp_dir/temp_dir.h"
#include "temp_dir/temp_dir_test.h"

namespace tavn {
namespace {

namespace fs = std::filesystem;
using Kind = DownloadError::Kind;
using testdata::LoopbackHttpServer;
using testdata::LoopbackReply;
using testdata::LoopbackRequest;
using testdata::replies_in_order;

std::string archive_bytes(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + i / 251) & 0xFF);
  return bytes;
}

std::string digest_of(std::string_view bytes) {
  const auto digest = sha256_bytes(ByteSpan(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  return hex_lower(digest);
}

const std::string kArchive = archive_bytes(1000);
const std::string kDigest = digest_of(kArchive);

class ResumableDownload : public testdata::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    downloads_ = dir_ / "downloads";
    fs::create_directories(downloads_);
    runtime_.progress = DownloadProgress{};
  }

  std::expected<fs::path, DownloadError> download(const DownloadRequest& request) {
    return resumable_download(client_, downloads_, request, DownloadContext{control_, runtime_, last_publication_});
  }

  DownloadRequest request_to(const LoopbackHttpServer& server, std::uint64_t size = 1000, std::string sha = kDigest) {
    return DownloadRequest{server.base_url() + "/pkg.tar.gz", std::move(sha), "pkg.tar.gz", size};
  }

  fs::path part() const { return downloads_ / "pkg.tar.gz.part"; }
  fs::path meta() const { return downloads_ / "pkg.tar.gz.part.meta"; }

  void leave_part(std::string_view bytes) const { std::ofstream(part(), std::ios::binary) << bytes; }
  void leave_meta(const PartMeta& meta_record) const { std::ofstream(meta(), std::ios::binary) << part_meta_text(meta_record); }

  std::string part_bytes() const {
    std::ifstream in(part(), std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }

  bool both_files_kept() const { return fs::exists(part()) && fs::exists(meta()); }
  bool both_files_gone() const { return !fs::exists(part()) && !fs::exists(meta()); }

  DownloadProgress progress() {
    const auto guard = lock_offline_state(runtime_);
    return *runtime_.progress;
  }

  fs::path downloads_;
  DownloadControl control_;
  OfflineRuntime runtime_;
  DownloadClock::time_point last_publication_{};
  HttpClient client_{package_transfer_options()};
};

LoopbackReply partial(unsigned status, std::string body, std::string content_range) {
  return LoopbackReply(status, std::move(body), {{"Content-Range", std::move(content_range)}});
}

TEST_F(ResumableDownload, APartWithoutMetaIsDroppedAndFetchedWholeWithoutRange) {
  leave_part(kArchive.substr(0, 400));
  LoopbackHttpServer server([](const LoopbackRequest& r) { return testdata::range_reply(r, kArchive); });
  const auto result = download(request_to(server));
  ASSERT_TRUE(result.has_value()) << download_error_text(result.error());
  EXPECT_EQ(*result, part());
  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_FALSE(requests[0].header("range"));
  EXPECT_EQ(requests[0].header("accept-encoding"), "identity");
  EXPECT_EQ(part_bytes(), kArchive);
  EXPECT_EQ(read_part_meta(part_meta_text({request_to(server).url, kDigest, 1000})),
            (PartMeta{request_to(server).url, kDigest, 1000}));
  EXPECT_EQ(fs::status(part()).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(fs::status(meta()).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(ResumableDownload, TheMetaDecidesWhetherTheBytesSoFarAreOfThisArchive) {
  const struct {
    const char* name;
    std::string meta_sha;
    std::string request_sha;
    bool other_url;
    std::uint64_t meta_size;
    bool resumes;
  } cases[] = {
      {"same digest and size, other address", kDigest, kDigest, true, 1000, true},
      {"digest written in capitals is the same", kDigest, "", false, 1000, true},
      {"no digest, other address", "", "", true, 1000, false},
      {"no digest, same address", "", "", false, 1000, true},
      {"other size", kDigest, kDigest, false, 999, false},
      {"other digest", digest_of("x"), kDigest, false, 1000, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackHttpServer server([](const LoopbackRequest& r) { return testdata::range_reply(r, kArchive); });
    std::string request_sha = c.request_sha;
    if (std::string_view(c.name).starts_with("digest written")) {
      request_sha = kDigest;
      for (char& ch : request_sha) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    }
    DownloadRequest request = request_to(server, 1000, request_sha);
    leave_part(kArchive.substr(0, 300));
    leave_meta({c.other_url ? "https://elsewhere.example/a" : request.url, c.meta_sha, c.meta_size});
    const auto result = download(request);
    ASSERT_TRUE(result.has_value()) << download_error_text(result.error());
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].header("range"), c.resumes ? std::optional<std::string>("bytes=300-") : std::nullopt);
    EXPECT_EQ(part_bytes(), kArchive);
    // The meta now names this request's archive, the digest in lower case.
    std::ifstream in(meta());
    std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(text, part_meta_text({request.url, c.request_sha.empty() && request_sha.empty() ? "" : kDigest, 1000}));
  }
}

TEST_F(ResumableDownload, AServerIgnoringTheRangeRestartsTheFileAndDoneFallsBack) {
  leave_part(kArchive.substr(0, 600));
  LoopbackHttpServer server(replies_in_order({LoopbackReply::slow_reply(kArchive, 100, std::chrono::milliseconds(5))}));
  DownloadRequest request = request_to(server);
  leave_meta({request.url, kDigest, 1000});
  {
    const auto guard = lock_offline_state(runtime_);
    runtime_.progress->done = 600;
  }
  std::atomic<bool> stop{false};
  std::atomic<std::uint64_t> lowest{UINT64_MAX};
  std::thread watch([&] {
    while (!stop.load()) {
      const std::uint64_t done = progress().done;
      if (done < lowest.load()) lowest = done;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  const auto result = download(request);
  stop = true;
  watch.join();
  ASSERT_TRUE(result.has_value()) << download_error_text(result.error());
  EXPECT_EQ(server.requests().at(0).header("range"), "bytes=600-");
  EXPECT_EQ(part_bytes(), kArchive);
  EXPECT_LT(lowest.load(), 600u);
}

TEST_F(ResumableDownload, PartialRepliesAreCheckedAgainstTheOffset) {
  const std::string rest = kArchive.substr(100, 100);
  const struct {
    const char* content_range;
    std::uint64_t size;
    bool accepted;
  } cases[] = {
      {"BYTES 100-199/1000", 1000, true},
      {"BYTES 100-199/1000", 0, true},
      {"bytes 100-199/*", 1000, true},
      {"bytes 0-199/1000", 1000, false},
      {"bytes 100-199/999", 1000, false},
      {"bytes 100-199/150", 0, false},
      {"bites 100-199/1000", 1000, false},
      {"bytes 100-99/1000", 1000, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.content_range);
    // The first reply brings 100-199; the rest comes on a second request.
    LoopbackHttpServer server([&](const LoopbackRequest& r) {
      if (r.header("range") == "bytes=100-") return partial(206, rest, c.content_range);
      return testdata::range_reply(r, kArchive);
    });
    DownloadRequest request = request_to(server, c.size, c.size == 0 ? "" : kDigest);
    leave_part(kArchive.substr(0, 100));
    leave_meta({request.url, request.sha256, c.size});
    const auto result = download(request);
    if (c.accepted) {
      ASSERT_TRUE(result.has_value()) << download_error_text(result.error());
      EXPECT_EQ(part_bytes(), kArchive);
      const auto requests = server.requests();
      ASSERT_EQ(requests.size(), 2u);
      EXPECT_EQ(requests[1].header("range"), "bytes=200-");
    } else {
      ASSERT_FALSE(result.has_value());
      EXPECT_EQ(result.error().kind, Kind::RangeMismatch);
      EXPECT_EQ(download_error_text(result.error()), "下载范围与请求不符");
      EXPECT_TRUE(both_files_gone());
    }
  }
}

TEST_F(ResumableDownload, AWholePartOfKnownSizeIsOnlyVerified) {
  LoopbackHttpServer server(replies_in_order({{500, ""}}));
  DownloadRequest request = request_to(server);
  leave_part(kArchive);
  leave_meta({request.url, kDigest, 1000});
  const auto result = download(request);
  ASSERT_TRUE(result.has_value()) << download_error_text(result.error());
  EXPECT_TRUE(server.requests().empty());
  EXPECT_TRUE(both_files_kept());
}

TEST_F(ResumableDownload, APartLongerThanTheArchiveStartsAgain) {
  LoopbackHttpServer server([](const LoopbackRequest& r) { return testdata::range_reply(r, kArchive); });
  DownloadRequest request = request_to(server);
  leave_part(kArchive + "tail");
  leave_meta({request.url, kDigest, 1000});
  const auto result = download(request);
  ASSERT_TRUE(result.has_value()) << download_error_text(result.error());
  ASSERT_EQ(server.requests().size(), 1u);
  EXPECT_FALSE(server.requests()[0].header("range"));
  EXPECT_EQ(part_bytes(), kArchive);
}

TEST_F(ResumableDownload, A416OfUnknownSizeIsSettledByTheDigest) {
  const struct {
    const char* name;
    std::string part;
    std::size_t requests;
  } cases[] = {
      {"digest matches: whole already", kArchive.substr(0, 500), 1},
      {"digest differs: fetched again without range", archive_bytes(500).replace(0, 1, "#"), 2},
  };
  const std::string small = kArchive.substr(0, 500);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackHttpServer server([&](const LoopbackRequest& r) { return testdata::range_reply(r, small); });
    DownloadRequest request = request_to(server, 0, digest_of(small));
    leave_part(c.part);
    leave_meta({request.url, request.sha256, 0});
    const auto result = download(request);
    ASSERT_TRUE(result.has_value()) << download_error_text(result.error());
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), c.requests);
    EXPECT_EQ(requests[0].header("range"), "bytes=500-");
    if (c.requests == 2) {
      EXPECT_FALSE(requests[1].header("range"));
    }
    EXPECT_EQ(part_bytes(), small);
  }
}

TEST_F(ResumableDownload, ASecond416IsAnOrdinaryStatus) {
  LoopbackHttpServer server(replies_in_order({{416, ""}}));
  DownloadRequest request = request_to(server);
  leave_part(kArchive.substr(0, 500));
  leave_meta({request.url, kDigest, 1000});
  // Known size: the .part is dropped at once and fetched from 0, which draws another 416.
  const auto result = download(request);
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error(), DownloadError::http_status(416));
  EXPECT_EQ(server.requests().size(), 2u);
}

TEST_F(ResumableDownload, FailuresKeepOrDropThePartialFilesByWhatTheySay) {
  LoopbackReply too_long(200, kArchive + "extra");
  too_long.close_delimited = true;
  LoopbackReply cut = LoopbackReply::hang_up_after_headers_reply(206, kArchive.substr(100));
  cut.headers = {{"Content-Range", "bytes 100-999/1000"}};
  const struct {
    const char* name;
    LoopbackReply reply;
    DownloadError error;
    std::string text;
    bool kept;
  } cases[] = {
      {"401", {401, ""}, DownloadError::of(Kind::UrlExpired), "下载地址已过期", true},
      {"403", {403, ""}, DownloadError::of(Kind::UrlExpired), "下载地址已过期", true},
      {"410", {410, ""}, DownloadError::of(Kind::UrlExpired), "下载地址已过期", true},
      {"500", {500, ""}, DownloadError::http_status(500), "下载失败（500）", true},
      {"304", {304, ""}, DownloadError::http_status(304), "下载失败（304）", true},
      {"Content-Length 12a",
       {206, kArchive.substr(100), {{"Content-Range", "bytes 100-999/1000"}, {"Content-Length", "12a"}}},
       DownloadError::of(Kind::RangeMismatch), "下载范围与请求不符", false},
      {"200 of another length", {200, kArchive.substr(0, 999)}, DownloadError::size_mismatch(1000, 999), "文件大小不符",
       true},
      {"200 longer than the archive", too_long, DownloadError::size_mismatch(1000, 1005), "文件大小不符", false},
      {"206 without Content-Range", {206, kArchive.substr(100)}, DownloadError::of(Kind::RangeMismatch),
       "下载范围与请求不符", false},
      {"206 whose length is not its range", partial(206, kArchive.substr(100, 150), "bytes 100-199/1000"),
       DownloadError::of(Kind::RangeMismatch), "下载范围与请求不符", false},
      {"206 to a request without range", partial(206, kArchive, "bytes 0-999/1000"),
       DownloadError::of(Kind::RangeMismatch), "下载范围与请求不符", false},
      {"206 cut short", cut, DownloadError::of(Kind::Network), "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackHttpServer server(replies_in_order({c.reply}));
    DownloadRequest request = request_to(server);
    leave_part(kArchive.substr(0, 100));
    leave_meta({request.url, kDigest, 1000});
    if (std::string_view(c.name) == "206 to a request without range") std::filesystem::remove(part());
    const auto result = download(request);
    ASSERT_FALSE(result.has_value());
    if (c.error.kind == Kind::Network) {
      EXPECT_EQ(result.error().kind, Kind::Network);
      EXPECT_TRUE(download_error_text(result.error()).starts_with("网络中断："));
    } else {
      EXPECT_EQ(result.error(), c.error);
      EXPECT_EQ(download_error_text(result.error()), c.text);
    }
    EXPECT_EQ(c.kept ? both_files_kept() : both_files_gone(), true);
    // Refused before its body: the bytes so far are as they were.
    if (c.kept && c.error.kind != Kind::Network) {
      EXPECT_EQ(part_bytes(), kArchive.substr(0, 100));
    }
  }
}

TEST_F(ResumableDownload, AShortPartialReplyIsFollowedByARequestFromTheNewEnd) {
  LoopbackHttpServer server([](const LoopbackRequest& r) {
    if (r.header("range") == "bytes=0-" || !r.header("range")) return LoopbackReply(500, "");
    if (r.header("range") == "bytes=100-") return partial(206, kArchive.substr(100, 300), "bytes 100-399/1000");
    return testdata::range_reply(r, kArchive);
  });
  DownloadRequest request = request_to(server);
  leave_part(kArchive.substr(0, 100));
  leave_meta({request.url, kDigest, 1000});
  const auto result = download(request);
  ASSERT_TRUE(result.has_value()) << download_error_text(result.error());
  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].header("range"), "bytes=400-");
  EXPECT_EQ(part_bytes(), kArchive);
}

TEST_F(ResumableDownload, ABodyPastTheExpectedEndFailsAtThatPiece) {
  // 64 KiB pieces: the failure must come with the first piece past the end, not after the body.
  const std::string big = archive_bytes(200'000);
  LoopbackReply reply(200, big);
  reply.close_delimited = true;
  LoopbackHttpServer server(replies_in_order({reply}));
  const auto result = download(request_to(server, 100'000, digest_of(big.substr(0, 100'000))));
  ASSERT_FALSE(result.has_value());
  ASSERT_EQ(result.error().kind, Kind::SizeMismatch);
  EXPECT_EQ(result.error().expected_bytes, 100'000u);
  EXPECT_GT(result.error().actual_bytes, 100'000u);
  EXPECT_LE(result.error().actual_bytes, 100'000u + kDownloadPieceBytes);
  EXPECT_TRUE(both_files_gone());
}

TEST_F(ResumableDownload, AWholeFileWithAnotherDigestIsDropped) {
  LoopbackHttpServer server(replies_in_order({{200, kArchive}}));
  const auto result = download(request_to(server, 1000, digest_of("another archive")));
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error(), DownloadError::with_detail(Kind::ChecksumMismatch, kDigest));
  EXPECT_EQ(download_error_text(result.error()), "文件校验失败");
  EXPECT_TRUE(both_files_gone());
}

TEST_F(ResumableDownload, PauseAndCancelWhileTheServerHoldsTheFirstByte) {
  const struct {
    const char* name;
    std::atomic<bool> DownloadControl::*flag;
    Kind kind;
    bool kept;
  } cases[] = {
      {"pause", &DownloadControl::pause, Kind::Paused, true},
      {"cancel", &DownloadControl::cancel, Kind::Cancelled, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    control_.pause = false;
    control_.cancel = false;
    LoopbackHttpServer server(replies_in_order({LoopbackReply::silent_reply()}));
    DownloadRequest request = request_to(server);
    leave_part(kArchive.substr(0, 100));
    leave_meta({request.url, kDigest, 1000});
    std::thread flagger([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      (control_.*c.flag).store(true);
    });
    const auto started = std::chrono::steady_clock::now();
    const auto result = download(request);
    const auto took = std::chrono::steady_clock::now() - started;
    flagger.join();
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().kind, c.kind);
    EXPECT_LT(took, std::chrono::milliseconds(300 + 1000));
    EXPECT_EQ(c.kept ? both_files_kept() : both_files_gone(), true);
  }
}

TEST_F(ResumableDownload, APausedDownloadResumesFromThePartLength) {
  LoopbackHttpServer server([](const LoopbackRequest& r) {
    LoopbackReply reply = testdata::range_reply(r, kArchive);
    reply.piece_size = 100;
    reply.piece_pause = std::chrono::milliseconds(20);
    return reply;
  });
  DownloadRequest request = request_to(server);
  std::thread pauser([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(90));
    control_.pause = true;
  });
  const auto paused = download(request);
  pauser.join();
  ASSERT_FALSE(paused.has_value());
  EXPECT_EQ(paused.error().kind, Kind::Paused);
  const std::size_t kept = part_bytes().size();
  ASSERT_GT(kept, 0u);
  ASSERT_LT(kept, kArchive.size());
  control_.pause = false;
  const auto resumed = download(request);
  ASSERT_TRUE(resumed.has_value()) << download_error_text(resumed.error());
  EXPECT_EQ(server.requests().back().header("range"), "bytes=" + std::to_string(kept) + "-");
  EXPECT_EQ(part_bytes(), kArchive);
}

TEST_F(ResumableDownload, ProgressIsPublishedAtMostEvery200MsAndTheRateEvery500Ms) {
  const std::string big = archive_bytes(60 * 1000);
  LoopbackHttpServer server(replies_in_order({LoopbackReply::slow_reply(big, 1000, std::chrono::milliseconds(25))}));
  struct Seen {
    std::chrono::steady_clock::time_point at;
    DownloadProgress progress;
  };
  std::vector<Seen> seen;
  std::atomic<bool> stop{false};
  std::thread watch([&] {
    while (!stop.load()) {
      const DownloadProgress now = progress();
      if (seen.empty() || !(seen.back().progress == now)) seen.push_back({std::chrono::steady_clock::now(), now});
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  const auto result = download(request_to(server, big.size(), digest_of(big)));
  stop = true;
  watch.join();
  ASSERT_TRUE(result.has_value()) << download_error_text(result.error());
  ASSERT_GE(seen.size(), 5u);
  const auto slack = std::chrono::milliseconds(10);
  std::optional<std::chrono::steady_clock::time_point> last_rate_change;  // publication before the last change
  for (std::size_t i = 1; i < seen.size(); ++i) {
    const DownloadProgress& p = seen[i].progress;
    // The first publication may come at once; the record seen before it is the job's start record.
    if (i >= 2) {
      EXPECT_GE(seen[i].at - seen[i - 1].at, kProgressPublishSpan - slack) << "publication " << i;
    }
    EXPECT_EQ(p.phase, "downloading");
    EXPECT_EQ(p.total, big.size());
    EXPECT_EQ(p.eta_secs, p.bytes_per_sec == 0 ? 0 : (p.total - p.done) / p.bytes_per_sec);
    if (p.bytes_per_sec != seen[i - 1].progress.bytes_per_sec) {
      // A new rate shows at the first publication after it was sampled, so the sample lies after
      // the publication before the one that showed it.
      if (last_rate_change) {
        EXPECT_GE(seen[i].at - *last_rate_change, kSpeedSampleSpan - slack) << "rate " << i;
      }
      last_rate_change = seen[i - 1].at;
    }
  }
  // About 40 000 bytes a second are sent.
  EXPECT_GT(seen.back().progress.bytes_per_sec, 10'000u);
  EXPECT_LT(seen.back().progress.bytes_per_sec, 80'000u);
}

// A process killed mid-body leaves a true prefix and a meta naming its archive; the next process
// asks for the rest only. Forked before any thread of this test exists, so the child starts clean.
TEST(KilledDownload, TheNextProcessResumesFromThePartLength) {
  const std::string archive = archive_bytes(8 << 20);
  const std::string digest = digest_of(archive);
  testdata::TempDir dir;
  const fs::path downloads = dir.path() / "downloads";
  int port_pipe[2];
  ASSERT_EQ(pipe(port_pipe), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::uint16_t port = 0;
    if (read(port_pipe[0], &port, sizeof port) != sizeof port) _exit(2);
    HttpClient client(package_transfer_options());
    DownloadControl control;
    OfflineRuntime runtime;
    DownloadClock::time_point last{};
    const DownloadRequest request{"http://127.0.0.1:" + std::to_string(port) + "/pkg.tar.gz", digest, "pkg.tar.gz",
                                  archive.size()};
    (void)resumable_download(client, downloads, request, DownloadContext{control, runtime, last});
    _exit(0);
  }
  // The first request gets a slow body; a resumed one the rest at once.
  LoopbackHttpServer server([&](const LoopbackRequest& r) {
    LoopbackReply reply = testdata::range_reply(r, archive);
    if (!r.header("range")) {
      reply.piece_size = 65'536;
      reply.piece_pause = std::chrono::milliseconds(10);
    }
    return reply;
  });
  const std::uint16_t port = server.port();
  ASSERT_EQ(write(port_pipe[1], &port, sizeof port), static_cast<ssize_t>(sizeof port));
  const fs::path part = downloads / "pkg.tar.gz.part";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  std::error_code error;
  while (std::chrono::steady_clock::now() < deadline) {
    const auto size = fs::file_size(part, error);
    if (!error && size >= archive.size() * 2 / 5) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  close(port_pipe[0]);
  close(port_pipe[1]);
  ASSERT_TRUE(WIFSIGNALED(status));
  const std::uintmax_t left = fs::file_size(part);
  ASSERT_GT(left, 0u);
  ASSERT_LT(left, archive.size());

  HttpClient client(package_transfer_options());
  DownloadControl control;
  OfflineRuntime runtime;
  DownloadClock::time_point last{};
  const DownloadRequest request{server.base_url() + "/pkg.tar.gz", digest, "pkg.tar.gz", archive.size()};
  const auto result = resumable_download(client, downloads, request, DownloadContext{control, runtime, last});
  ASSERT_TRUE(result.has_value()) << download_error_text(result.error());
  EXPECT_EQ(server.requests().back().header("range"), "bytes=" + std::to_string(left) + "-");
  EXPECT_EQ(downloaded_file_sha256(*result), digest);
}

TEST(DownloadMeter, TimeLeftAndRates) {
  EXPECT_EQ(download_eta_secs(1000, 400, 100), 6u);
  EXPECT_EQ(download_eta_secs(1000, 401, 100), 5u);
  EXPECT_EQ(download_eta_secs(1000, 1000, 100), 0u);
  EXPECT_EQ(download_eta_secs(1000, 1200, 100), 0u);
  EXPECT_EQ(download_eta_secs(1000, 400, 0), 0u);
  EXPECT_EQ(bytes_per_second(1000, 0.5), 2000u);
  EXPECT_EQ(bytes_per_second(-1, 1), 0u);
  EXPECT_EQ(bytes_per_second(1e30, 1), UINT64_MAX);
}

TEST(DownloadMeter, APublicationRefreshesTheRecordOnlyWhenThereIsOne) {
  OfflineRuntime runtime;
  publish_download_progress(runtime, 400, 1000, 100);
  EXPECT_FALSE(runtime.progress.has_value());
  runtime.progress = DownloadProgress{"paused", "pkg.tar.gz", 0, 900, 0, 0, true};
  publish_download_progress(runtime, 400, 1000, 100);
  EXPECT_EQ(*runtime.progress, (DownloadProgress{"downloading", "pkg.tar.gz", 400, 1000, 100, 6, false}));
  // No total known: the one the record has stays and the time left is of it.
  publish_download_progress(runtime, 500, std::nullopt, 50);
  EXPECT_EQ(*runtime.progress, (DownloadProgress{"downloading", "pkg.tar.gz", 500, 1000, 50, 10, false}));
}

TEST(ContentLength, PrintableDigitsWithAnOptionalPlus) {
  EXPECT_EQ(check_content_length(std::nullopt).value(), std::nullopt);
  EXPECT_EQ(check_content_length("0").value(), 0u);
  EXPECT_EQ(check_content_length("+12").value(), 12u);
  EXPECT_EQ(check_content_length("18446744073709551615").value(), UINT64_MAX);
  for (const char* refused : {"12a", "", "+", "-1", "18446744073709551616", "1 2", "\t1", "1\x7F", "++1"}) {
    SCOPED_TRACE(refused);
    const auto checked = check_content_length(refused);
    ASSERT_FALSE(checked.has_value());
    EXPECT_EQ(checked.error().kind, Kind::RangeMismatch);
  }
}

TEST(PartMeta, ReadLenientlyButWhole) {
  const PartMeta meta{"https://a.example/x?sig=\"q\"", "ab", 7};
  EXPECT_EQ(part_meta_text(meta), R"({"url":"https://a.example/x?sig=\"q\"","sha256":"ab","size_bytes":7})");
  EXPECT_EQ(read_part_meta(part_meta_text(meta)), meta);
  EXPECT_EQ(read_part_meta(R"( { "size_bytes" : 7, "extra": [1], "sha256":"ab", "url":"https://a.example/x?sig=\"q\"" } )"), meta);
  for (const char* refused : {R"({"url":"u","sha256":"s"})", R"({"url":"u","sha256":"s","size_bytes":"7"})",
                              R"({"url":1,"sha256":"s","size_bytes":7})", R"({"url":"u","sha256":null,"size_bytes":7})",
                              R"({"url":"u","sha256":"s","size_bytes":-1})", R"({"url":"u","sha256":"s","size_bytes":7} x)",
                              "{\"url\":\"\xFF\",\"sha256\":\"s\",\"size_bytes\":7}", "[]"}) {
    SCOPED_TRACE(refused);
    EXPECT_EQ(read_part_meta(refused), std::nullopt);
  }
}

}  // namespace
}  // namespace tavn
