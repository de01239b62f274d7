// tavn-fake-api started as a program over the example folder, asked over plain HTTP and over TLS.
#include <gtest/gtest.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <openssl/x509_vfy.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "ime_core/platform/child_process.h"
#include "ime_core/platform/fd_io.h"
#include "temp_dir/temp_dir_test.h"

namespace tavn::testdata {
namespace {

namespace asio = boost::asio;
namespace ssl = asio::ssl;
namespace http = boost::beast::http;
using tcp = asio::ip::tcp;

struct Answer {
  unsigned status = 0;
  std::string body;
  std::optional<std::string> sha256;
};

template <typename Stream>
Answer exchange(Stream& stream, http::verb method, const std::string& target, const std::string& body) {
  http::request<http::string_body> request{method, target, 11};
  request.set(http::field::host, "127.0.0.1");
  request.body() = body;
  request.prepare_payload();
  http::write(stream, request);
  boost::beast::flat_buffer buffer;
  http::response<http::string_body> response;
  http::read(stream, buffer, response);
  Answer answer{response.result_int(), response.body(), std::nullopt};
  if (const auto field = response.find("x-sha256"); field != response.end()) answer.sha256 = std::string(field->value());
  return answer;
}

// One request on a connection of its own; over TLS trusting only the CA in ca_file when given.
Answer call(std::uint16_t port, http::verb method, const std::string& target, const std::string& body = {},
            const std::optional<std::filesystem::path>& ca_file = std::nullopt) {
  asio::io_context io;
  tcp::socket socket(io);
  socket.connect(tcp::endpoint(asio::ip::address_v4::loopback(), port));
  if (!ca_file) return exchange(socket, method, target, body);
  ssl::context context(ssl::context::tls_client);
  context.load_verify_file(ca_file->string());
  context.set_verify_mode(ssl::verify_peer);
  ssl::stream<tcp::socket> stream(std::move(socket), context);
  X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(stream.native_handle()), "127.0.0.1");
  stream.handshake(ssl::stream_base::client);
  return exchange(stream, method, target, body);
}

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
    while (line.find('\n') == std::string::npos) {
      auto got = read_some(child_->output.get(), std::span(&byte, 1));
      if (!got || *got == 0) break;
      line += static_cast<char>(byte);
    }
    first_line = line;
  }
  ~FakeApiProgram() {
    if (!child_) return;
    EXPECT_TRUE(kill_child_process(child_->pid).has_value());
    EXPECT_TRUE(wait_child_process(child_->pid).has_value());
  }
  std::uint16_t port() const { return static_cast<std::uint16_t>(std::stoul(first_line)); }

  std::string first_line;

 private:
  std::optional<ChildProcess> child_;
};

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
    EXPECT_FALSE(answer.sha256) << c.target;
  }
}

TEST(FakeApi, APutBodyComesBackOnGetWithItsSha256) {
  FakeApiProgram program({TAVN_FAKE_API_EXAMPLE});
  ASSERT_FALSE(program.first_line.empty());
  EXPECT_EQ(call(program.port(), http::verb::get, "/api/v1/backup/zh").status, 404u);
  // The FIPS 180-2 example message and its digest.
  const std::string abc_digest = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
  const Answer put = call(program.port(), http::verb::put, "/api/v1/backup/zh", "abc");
  EXPECT_EQ(put.status, 200u);
  EXPECT_EQ(put.body, R"({"sha256":")" + abc_digest + R"("})");
  const Answer got = call(program.port(), http::verb::get, "/api/v1/backup/zh?since=0");
  EXPECT_EQ(got.status, 200u);
  EXPECT_EQ(got.body, "abc");
  EXPECT_EQ(got.sha256, abc_digest);
  // A body PUT over a canned one is what a GET gives from then on.
  const std::string empty_digest = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";
  EXPECT_EQ(call(program.port(), http::verb::put, "/api/v1/health", "").status, 200u);
  const Answer emptied = call(program.port(), http::verb::get, "/api/v1/health");
  EXPECT_EQ(emptied.body, "");
  EXPECT_EQ(emptied.sha256, empty_digest);
}

class FakeApiTls : public TempDirTest {};

TEST_F(FakeApiTls, ServesOverTlsWithTheCaItWrote) {
  const std::filesystem::path ca = dir_ / "ca.pem";
  FakeApiProgram program({"--tls", "--ca-out", ca.string(), "--port", "0", TAVN_FAKE_API_EXAMPLE});
  ASSERT_FALSE(program.first_line.empty());
  const Answer answer = call(program.port(), http::verb::get, "/api/v1/client-config", "", ca);
  EXPECT_EQ(answer.status, 200u);
  EXPECT_EQ(answer.body, example_body("GET/api/v1/client-config.json"));
  // Another CA is not the one it serves under.
  const std::filesystem::path other = dir_ / "other.pem";
  { FakeApiProgram second({"--tls", "--ca-out", other.string(), TAVN_FAKE_API_EXAMPLE}); }
  EXPECT_THROW(call(program.port(), http::verb::get, "/api/v1/client-config", "", other), boost::system::system_error);
}

TEST(FakeApi, WrongArgumentsGiveTheUsage) {
  const std::vector<std::string> cases[] = {
      {},
      {"--port", "x", TAVN_FAKE_API_EXAMPLE},
      {"--port", "70000", TAVN_FAKE_API_EXAMPLE},
      {"--ca-out", "ca.pem", TAVN_FAKE_API_EXAMPLE},
      {TAVN_FAKE_API_EXAMPLE, TAVN_FAKE_API_EXAMPLE},
  };
  for (const auto& arguments : cases) {
    auto child = spawn_child_process(TAVN_FAKE_API, arguments);
    ASSERT_TRUE(child.has_value());
    auto ended = wait_child_process(child->pid);
    ASSERT_TRUE(ended.has_value());
    EXPECT_EQ(ended->code, 2) << testing::PrintToString(arguments);
  }
}

}  // namespace
}  // namespace tavn::testdata
