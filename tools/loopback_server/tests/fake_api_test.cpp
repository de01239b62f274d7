// SPDX-License-Identifier: Apache-2.0
// tavn-fake-api started as a program over the example folder, asked over plain HTTP and over TLS,
// and its offline package: the descriptor, the archive it describes, its ranges and its pace.
#include <gtest/gtest.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <openssl/x509_vfy.h>
#include <zlib.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "ime_core/json/json.h"
#include "ime_core/platform/child_process.h"
#include "ime_core/platform/fd_io.h"
#include "ime_core/sha256/sha256.h"
#include "loopback_server/fake_api.h"
#include "temp_dir/temp_dir_test.h"

namespace tavn::testdata {
namespace {

namespace asio = boost::asio;
namespace ssl = asio::ssl;
namespace http = boost::beast::http;
using tcp = asio::ip::tcp;

// Runs the fake API as a child process and checks its answers from outside, with Boost.Beast as
// the client. FakeApiProgram starts the program and learns its port from the first line printed;
// get and call then open a new connection for each request and pass it to exchange, which flattens
// the response into this struct. What the program remembers between requests, such as PUT bodies
// and the first package request, lasts as long as that process, so the order of calls within a
// test matters while tests don't affect each other. The package's contents are checked in-process
// through make_offline_package.
struct Answer {
  unsigned status = 0;
  std::string body;
  std::optional<std::string> sha256;
  std::optional<std::string> content_range;
};

// Works on a plain socket and on a TLS stream alike, since Beast needs only a synchronous stream.
// Network and parse errors come out as boost::system::system_error, which the wrong-CA check
// expects from call.
template <typename Stream>
Answer exchange(Stream& stream, http::verb method, const std::string& target, const std::string& body,
                const std::optional<std::string>& range = std::nullopt) {
  http::request<http::string_body> request{method, target, 11};
  request.set(http::field::host, "127.0.0.1");
  if (range) request.set(http::field::range, *range);
  request.body() = body;
  // Sets Content-Length from the body. A PUT with an empty body still gets "Content-Length: 0",
  // which the test of an emptied body needs.
  request.prepare_payload();
  http::write(stream, request);
  boost::beast::flat_buffer buffer;
  http::response_parser<http::string_body> parser;
  // Beast's default limit for a response body is 8 MiB; the higher one leaves room for the offline
  // archive.
  parser.body_limit(64 * 1024 * 1024);
  http::read(stream, buffer, parser);
  const http::response<http::string_body>& response = parser.get();
  Answer answer{response.result_int(), response.body(), std::nullopt, std::nullopt};
  // A missing header stays nullopt, so a test can tell "not sent" from "sent empty".
  if (const auto field = response.find("x-sha256"); field != response.end()) answer.sha256 = std::string(field->value());
  if (const auto field = response.find(http::field::content_range); field != response.end()) {
    answer.content_range = std::string(field->value());
  }
  return answer;
}

// A GET on a plain connection of its own, with "Range: <range>" when given.
Answer get(std::uint16_t port, const std::string& target, const std::optional<std::string>& range = std::nullopt) {
  asio::io_context io;
  tcp::socket socket(io);
  socket.connect(tcp::endpoint(asio::ip::address_v4::loopback(), port));
  return exchange(socket, http::verb::get, target, "", range);
}

// One request on a connection of its own; over TLS trusting only the CA in ca_file when given.
Answer call(std::uint16_t port, http::verb method, const std::string& target, const std::string& body = {},
            const std::optional<std::filesystem::path>& ca_file = std::nullopt) {
  asio::io_context io;
  tcp::socket socket(io);
  socket.connect(tcp::endpoint(asio::ip::address_v4::loopback(), port));
  if (!ca_file) return exchange(socket, method, target, body);
  // No default verify paths are loaded, so ca_file is the sole source of trust and system
  // certificates play no part.
  ssl::context context(ssl::context::tls_client);
  context.load_verify_file(ca_file->string());
  context.set_verify_mode(ssl::verify_peer);
  ssl::stream<tcp::socket> stream(std::move(socket), context);
  // Chain verification alone doesn't compare names. This makes OpenSSL also require the address
  // among the certificate's subjectAltName entries, and it must be set before the handshake, where
  // the check happens.
  X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(stream.native_handle()), "127.0.0.1");
  stream.handshake(ssl::stream_base::client);
  return exchange(stream, method, target, body);
}

// Owns one run of the program, from construction to the end of the scope. Tests assert that
// first_line is not empty before they call port(), because a constructor can't use gtest's ASSERT
// macros to stop the test itself.
class FakeApiProgram {
 public:
  explicit FakeApiProgram(const std::vector<std::string>& arguments) {
    auto child = spawn_child_process(TAVN_FAKE_API, arguments);
    if (!child) {
      ADD_FAILURE() << child.error();
      return;
    }
    child_ = std::move(*child);
    std::string line;
    std::uint8_t byte = 0;
    // Reads a byte at a time and blocks until the newline, so construction waits until the program
    // has announced its port. If the output ends or fails first, the loop stops and first_line
    // keeps whatever came, perhaps nothing.
    while (line.find('\n') == std::string::npos) {
      auto got = read_some(child_->output.get(), std::span(&byte, 1));
      if (!got || *got == 0) break;
      line += static_cast<char>(byte);
    }
    first_line = line;
  }
  ~FakeApiProgram() {
    if (!child_) return;
    // The order matters: a server doesn't end by itself, so waiting first would block. The wait
    // then collects the ended child, and anything it wrote to files can be read after this.
    EXPECT_TRUE(kill_child_process(child_->pid).has_value());
    EXPECT_TRUE(wait_child_process(child_->pid).has_value());
  }
  // std::stoul stops at the newline, so "40123\n" gives 40123. On an empty line it throws
  // std::invalid_argument.
  std::uint16_t port() const { return static_cast<std::uint16_t>(std::stoul(first_line)); }

  std::string first_line;

 private:
  std::optional<ChildProcess> child_;
};

// relative includes the method folder and the .json suffix: "GET/api/v1/health.json" is the body
// for a GET of /api/v1/health.
std::string example_body(const std::string& relative) {
  std::ifstream in(std::filesystem::path(TAVN_FAKE_API_EXAMPLE) / relative, std::ios::binary);
  EXPECT_TRUE(in) << relative;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

const std::string kNotFound = R"({"detail":"not found"})";

TEST(FakeApi, ServesCannedBodiesByMethodAndPathAndNothingElse) {
  FakeApiProgram program({TAVN_FAKE_API_EXAMPLE});
  ASSERT_FALSE(program.first_line.empty());
  const std::string config = example_body("GET/api/v1/client-config.json");
  // The pairs show what takes part in the lookup. The query is ignored, while the method counts, a
  // prefix of a known path isn't enough, the file's own .json name isn't a URL, and a path with
  // ".." is refused even though it would lead back to a canned body.
  const struct {
    http::verb method;
    std::string target;
    unsigned status;
    std::string body;
  } cases[] = {
      {http::verb::get, "/api/v1/client-config", 200, config},
      {http::verb::get, "/api/v1/client-config?device=1", 200, config},
      {http::verb::get, "/api/v1/health", 200, example_body("GET/api/v1/health.json")},
      {http::verb::post, "/api/v1/client-config", 404, kNotFound},
      {http::verb::get, "/api/v1/client", 404, kNotFound},
      {http::verb::get, "/api/v1/client-config.json", 404, kNotFound},
      {http::verb::get, "/api/v1/../v1/client-config", 404, kNotFound},
      {http::verb::get, "/nothing/here", 404, kNotFound},
  };
  for (const auto& c : cases) {
    const Answer answer = call(program.port(), c.method, c.target);
    EXPECT_EQ(answer.status, c.status) << c.target;
    EXPECT_EQ(answer.body, c.body) << c.target;
    // The digest header belongs to bodies that were PUT; canned ones come without it.
    EXPECT_FALSE(answer.sha256) << c.target;
  }
}

TEST(FakeApi, APutBodyComesBackOnGetWithItsSha256) {
  FakeApiProgram program({TAVN_FAKE_API_EXAMPLE});
  ASSERT_FALSE(program.first_line.empty());
  // Asked before the PUT, to show that the later 200 comes from the stored body and not from a
  // canned file.
  EXPECT_EQ(call(program.port(), http::verb::get, "/api/v1/backup/zh").status, 404u);
  // The FIPS 180-2 example message and its digest.
  const std::string abc_digest = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
  const Answer put = call(program.port(), http::verb::put, "/api/v1/backup/zh", "abc");
  EXPECT_EQ(put.status, 200u);
  EXPECT_EQ(put.body, R"({"sha256":")" + abc_digest + R"("})");
  // The query on the GET doesn't hide a body stored under the bare path.
  const Answer got = call(program.port(), http::verb::get, "/api/v1/backup/zh?since=0");
  EXPECT_EQ(got.status, 200u);
  EXPECT_EQ(got.body, "abc");
  EXPECT_EQ(got.sha256, abc_digest);
  // A body PUT over a canned one is what a GET gives from then on.
  const std::string empty_digest = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";
  // An empty body is stored like any other and must not fall back to the canned file, hence the
  // check for the digest of zero bytes.
  EXPECT_EQ(call(program.port(), http::verb::put, "/api/v1/health", "").status, 200u);
  const Answer emptied = call(program.port(), http::verb::get, "/api/v1/health");
  EXPECT_EQ(emptied.body, "");
  EXPECT_EQ(emptied.sha256, empty_digest);
}

class FakeApiTls : public TempDirTest {};

TEST_F(FakeApiTls, ServesOverTlsWithTheCaItWrote) {
  // The file is read only after the first line has arrived, so the test relies on the program
  // writing its CA before it prints the port.
  const std::filesystem::path ca = dir_ / "ca.pem";
  FakeApiProgram program({"--tls", "--ca-out", ca.string(), "--port", "0", TAVN_FAKE_API_EXAMPLE});
  ASSERT_FALSE(program.first_line.empty());
  const Answer answer = call(program.port(), http::verb::get, "/api/v1/client-config", "", ca);
  EXPECT_EQ(answer.status, 200u);
  EXPECT_EQ(answer.body, example_body("GET/api/v1/client-config.json"));
  // Another CA is not the one it serves under.
  const std::filesystem::path other = dir_ / "other.pem";
  { FakeApiProgram second({"--tls", "--ca-out", other.string(), TAVN_FAKE_API_EXAMPLE}); }
  // The first program is still the one being asked; only the trusted CA differs. The second has
  // already ended at its closing brace, leaving just its file behind.
  EXPECT_THROW(call(program.port(), http::verb::get, "/api/v1/client-config", "", other), boost::system::system_error);
}

// The digest as the service's own hasher reckons it.
std::string digest_of(const std::string& bytes) {
  return hex_lower(sha256_bytes(as_bytes(bytes)));
}

// A member that is absent or not a string gives a marker such as "<status missing>", so a failed
// comparison names the member and no null pointer is followed.
std::string text_member(const JsonValue& object, std::string_view key) {
  const JsonValue* value = object.find(key);
  return value != nullptr && value->is_string() ? value->text : "<" + std::string(key) + " missing>";
}

TEST(FakeApi, TheOfflinePackageIsBuildingOnceThenDescribedAsItIsServed) {
  FakeApiProgram program({"--slow-bytes-per-sec", "0", TAVN_FAKE_API_EXAMPLE});
  ASSERT_FALSE(program.first_line.empty());
  const std::string url_path(kOfflinePackageUrlPath);
  // The first POST to a fresh program is the one answered with "building", so this must come
  // before the loop. A GET or another POST slipped in ahead could change what is tested.
  const Answer building = call(program.port(), http::verb::post, url_path, R"({"languages":["mn_cyrl"]})");
  EXPECT_EQ(building.status, 202u);
  EXPECT_EQ(building.body, R"({"status":"building","retryAfterSeconds":3})");

  // Asked twice to show that the package stays ready once it has been announced, also for another
  // list of languages than the first request named.
  for (int ask = 0; ask < 2; ++ask) {
    const Answer ready = call(program.port(), http::verb::post, url_path, R"({"languages":["mn_cyrl","mvf"]})");
    ASSERT_EQ(ready.status, 200u) << ready.body;
    auto descriptor = parse_json(ready.body);
    ASSERT_TRUE(descriptor.has_value()) << ready.body;
    EXPECT_EQ(text_member(*descriptor, "status"), "ready");
    EXPECT_EQ(text_member(*descriptor, "fileName"), "tavn-offline.tar.gz");
    EXPECT_FALSE(text_member(*descriptor, "version").empty());
    const std::string prefix = "http://127.0.0.1:" + program.first_line.substr(0, program.first_line.find('\n'));
    const std::string url = text_member(*descriptor, "downloadUrl");
    ASSERT_EQ(url, prefix + "/files/tavn-offline.tar.gz");

    const Answer archive = get(program.port(), url.substr(prefix.size()));
    EXPECT_EQ(archive.status, 200u);
    EXPECT_FALSE(archive.content_range);
    const JsonValue* size = descriptor->find("sizeBytes");
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(size->as_u64(), archive.body.size());
    // Size and digest are checked against the bytes really downloaded, since a client verifies its
    // download with these two members.
    EXPECT_EQ(text_member(*descriptor, "sha256"), digest_of(archive.body));
    // Gzip kept the random model bytes at their size: the download takes its time.
    EXPECT_GT(archive.body.size(), std::size(kOfflineModelFiles) * kOfflineModelBytes);
  }
}

TEST(FakeApi, TheOfflineArchiveIsServedFromTheRangeAsked) {
  FakeApiProgram program({"--slow-bytes-per-sec", "0", TAVN_FAKE_API_EXAMPLE});
  ASSERT_FALSE(program.first_line.empty());
  const std::string target(kOfflineArchivePath);
  const std::string whole = get(program.port(), target).body;
  const std::size_t size = whole.size();
  // Keeps the offsets below meaningful: 1, the middle and the last byte all lie inside the
  // archive.
  ASSERT_GT(size, 2u);
  const std::string total = "/" + std::to_string(size);
  const std::string last = std::to_string(size - 1);
  const struct {
    std::optional<std::string> range;
    unsigned status;
    std::optional<std::string> content_range;
    std::string body;
  } cases[] = {
      {std::nullopt, 200, std::nullopt, whole},
      {"bytes=0-", 206, "bytes 0-" + last + total, whole},
      {"bytes=1-", 206, "bytes 1-" + last + total, whole.substr(1)},
      {"bytes=" + std::to_string(size / 2) + "-", 206, "bytes " + std::to_string(size / 2) + "-" + last + total,
       whole.substr(size / 2)},
      {"bytes=" + last + "-", 206, "bytes " + last + "-" + last + total, whole.substr(size - 1)},
      {"bytes=" + std::to_string(size) + "-", 416, "bytes *" + total, ""},
  };
  for (const auto& c : cases) {
    const Answer answer = get(program.port(), target, c.range);
    const std::string name = c.range.value_or("no range");
    EXPECT_EQ(answer.status, c.status) << name;
    EXPECT_EQ(answer.content_range, c.content_range) << name;
    // Compared inside EXPECT_TRUE so that a mismatch prints the length and not the whole binary
    // archive.
    EXPECT_TRUE(answer.body == c.body) << name << ": " << answer.body.size() << " bytes";
  }
}

class FakeApiFolder : public TempDirTest {};

// A canned installer is fetched and resumed like the archive, and the log shows every request with
// the range it asked for, so a developer sees which run downloaded and which did not.
TEST_F(FakeApiFolder, ACannedBodyIsServedFromTheRangeAskedAndEveryRequestIsLogged) {
  // The log lies beside this folder and not in it, so it is not among the canned bodies.
  const std::filesystem::path folder = dir_ / "api";
  std::filesystem::create_directories(folder / "GET" / "files");
  const std::string package = "0123456789abcdef";
  // The .json suffix is added to the URL's last part whatever the body holds, so
  // /files/TavnType.msi is served from this name. The temporary stream closes at the end of the
  // statement, which puts the bytes on disk before the program starts.
  std::ofstream(folder / "GET" / "files" / "TavnType.msi.json", std::ios::binary) << package;
  const std::filesystem::path log = dir_ / "requests.log";
  {
    // The enclosing block ends the program before the log is read, so the comparison sees the file
    // in its final state.
    FakeApiProgram program({"--slow-bytes-per-sec", "0", "--log", log.string(), folder.string()});
    ASSERT_FALSE(program.first_line.empty());
    const struct {
      std::optional<std::string> range;
      unsigned status;
      std::optional<std::string> content_range;
      std::string body;
    } cases[] = {
        {std::nullopt, 200, std::nullopt, package},
        {"bytes=10-", 206, "bytes 10-15/16", package.substr(10)},
        {"bytes=16-", 416, "bytes */16", ""},
    };
    for (const auto& c : cases) {
      const std::string name = c.range.value_or("no range");
      const Answer answer = get(program.port(), "/files/TavnType.msi?token=1", c.range);
      EXPECT_EQ(answer.status, c.status) << name;
      EXPECT_EQ(answer.content_range, c.content_range) << name;
      EXPECT_EQ(answer.body, c.body) << name;
    }
    EXPECT_EQ(get(program.port(), "/nothing").status, 404u);
  }
  std::ifstream in(log, std::ios::binary);
  // An exact match of the whole file: one line per request in the order sent, the target with its
  // query, and the range only when one was asked. Requests answered with 416 and 404 are logged
  // too.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}),
            "GET /files/TavnType.msi?token=1\n"
            "GET /files/TavnType.msi?token=1 range=bytes=10-\n"
            "GET /files/TavnType.msi?token=1 range=bytes=16-\n"
            "GET /nothing\n");
}

TEST(FakeApi, TheOfflineArchiveComesAtAboutAMebibyteASecondByDefault) {
  FakeApiProgram program({TAVN_FAKE_API_EXAMPLE});
  ASSERT_FALSE(program.first_line.empty());
  // Built in this process to learn the size without a slow download. That works because the
  // package comes out the same at every start, as a later test checks.
  const std::size_t size = make_offline_package().archive.size();
  // 300 KiB: three tenths of a second's pieces, two pauses between them.
  const std::size_t tail = 300 * 1024;
  const auto start = std::chrono::steady_clock::now();
  const Answer answer = get(program.port(), std::string(kOfflineArchivePath),
                            "bytes=" + std::to_string(size - tail) + "-");
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(answer.status, 206u);
  EXPECT_EQ(answer.body.size(), tail);
  // Two pauses of about 100 ms make 200 ms, less a small margin for timers. There is no upper
  // bound, so a busy machine doesn't fail the test.
  EXPECT_GE(took, std::chrono::milliseconds(190));
}

// The archive's entries, name and size, read back through zlib and the tar headers.
std::vector<std::pair<std::string, std::size_t>> archive_entries(const std::string& archive) {
  std::string tar;
  z_stream z{};
  // 15 is the largest window, and adding 16 makes zlib expect a gzip header and trailer in place
  // of its own format.
  EXPECT_EQ(inflateInit2(&z, 15 + 16), Z_OK);
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(archive.data()));
  z.avail_in = static_cast<uInt>(archive.size());
  int status = Z_OK;
  char piece[65536];
  // Each round unpacks up to 64 KiB and appends only the part that was filled. The loop leaves on
  // Z_STREAM_END or on an error, which a truncated archive also causes, and the check after it
  // tells them apart.
  while (status == Z_OK) {
    z.next_out = reinterpret_cast<Bytef*>(piece);
    z.avail_out = sizeof piece;
    status = inflate(&z, Z_NO_FLUSH);
    tar.append(piece, sizeof piece - z.avail_out);
  }
  inflateEnd(&z);
  EXPECT_EQ(status, Z_STREAM_END);
  std::vector<std::pair<std::string, std::size_t>> entries;
  // Each tar header is a 512-byte block, and the archive ends with zeroed blocks, so a name that
  // starts with a zero byte is the end.
  for (std::size_t at = 0; at + 512 <= tar.size() && tar[at] != '\0';) {
    // The name field is 100 bytes and has no terminator when full, so the text read here may run
    // on into the next field and is cut to 100 below.
    const std::string name(tar.c_str() + at);
    // The size is octal text in the 12 bytes at offset 124: 11610 there means 5000.
    const std::size_t size = std::stoul(tar.substr(at + 124, 12), nullptr, 8);
    entries.emplace_back(name.substr(0, 100), size);
    // Skips the header and the data padded to whole blocks: 5000 bytes take 10 blocks, so the next
    // header is 512 + 5120 = 5632 bytes on.
    at += 512 + (size + 511) / 512 * 512;
  }
  return entries;
}

TEST(FakeApi, TheOfflinePackageHoldsAModelFileForEachModelAndIsTheSameAtEveryStart) {
  // 5000 is no multiple of 512, so the padding between entries is exercised as well.
  const OfflinePackage package = make_offline_package(5000);
  const std::vector<std::pair<std::string, std::size_t>> expected = {{"data/ocr-data/mon_i/mon_i.tvn", 5000},
                                                                     {"data/ocr-data/mon_o/mon_o.tvn", 5000}};
  EXPECT_EQ(archive_entries(package.archive), expected);
  EXPECT_EQ(package.sha256, digest_of(package.archive));
  EXPECT_FALSE(package.version.empty());
  const OfflinePackage again = make_offline_package(5000);
  // Byte equality means that nothing in the archive may vary from run to run, such as a current
  // time in a gzip or tar header or bytes from an unseeded generator. A resumed download depends
  // on it when the program was restarted in between.
  EXPECT_TRUE(again.archive == package.archive);
  EXPECT_EQ(again.version, package.version);
}

TEST(FakeApi, WrongArgumentsGiveTheUsage) {
  // One mistake per case: no folder, a port that is no number, a port above 65535, --ca-out
  // without --tls, two folders, a pace that is no number, a negative pace, and a pace option with
  // the folder where its number belongs.
  const std::vector<std::string> cases[] = {
      {},
      {"--port", "x", TAVN_FAKE_API_EXAMPLE},
      {"--port", "70000", TAVN_FAKE_API_EXAMPLE},
      {"--ca-out", "ca.pem", TAVN_FAKE_API_EXAMPLE},
      {TAVN_FAKE_API_EXAMPLE, TAVN_FAKE_API_EXAMPLE},
      {"--slow-bytes-per-sec", "x", TAVN_FAKE_API_EXAMPLE},
      {"--slow-bytes-per-sec", "-1", TAVN_FAKE_API_EXAMPLE},
      {"--slow-bytes-per-sec", TAVN_FAKE_API_EXAMPLE},
  };
  for (const auto& arguments : cases) {
    // Spawned directly, since FakeApiProgram is made for a program that goes on serving. Here the
    // program has to end by itself, with exit code 2, for the wait to return.
    auto child = spawn_child_process(TAVN_FAKE_API, arguments);
    ASSERT_TRUE(child.has_value());
    auto ended = wait_child_process(child->pid);
    ASSERT_TRUE(ended.has_value());
    EXPECT_EQ(ended->code, 2) << testing::PrintToString(arguments);
  }
}

}  // namespace
}  // namespace tavn::testdata
