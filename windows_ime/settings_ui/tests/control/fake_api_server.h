// SPDX-License-Identifier: Apache-2.0
#pragma once
// tavn-fake-api's answers over loopback TLS for the tests of the jobs that call the web API, in the
// environment of fake_api_env.h: canned bodies in a folder of the test, replies scripted for one
// "METHOD path", every request it was sent, and the login stored in the test's data folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "account/account_file.h"
#include "fake_api_env.h"
#include "loopback_server/fake_api.h"
#include "loopback_server/loopback_server.h"
#include "loopback_server/test_certificate.h"
#include "temp_dir/temp_dir.h"

namespace tavn::settings_control::testing {

using testdata::LoopbackReply;
using testdata::LoopbackRequest;

// A login whose payload names user 5 and has no expiry.
inline constexpr std::string_view kSignedInToken = "h.eyJ1c2VyX2lkIjo1fQ.s";

// Where a server keeps what it is given below the test's folder.
struct FakeApiSetup {
  // TAVN_DATA_DIR is the test's folder itself rather than <folder>/data.
  bool data_in_folder = false;
  // The canned bodies start as tavn-fake-api's example answers rather than none.
  bool example_answers = false;
  // settings.json in the data folder names the server, in English, offline mode off.
  bool settings_naming_api = false;
};

class FakeApiServer {
 public:
  // Canned bodies live in <folder>/api. The offline package is a small one served at once: these
  // tests never download it, and a full one takes long to build for each test.
  explicit FakeApiServer(const std::filesystem::path& folder, FakeApiSetup setup = {})
      : data_(setup.data_in_folder ? folder : folder / "data"),
        certificate_(testdata::make_loopback_certificate()),
        env_(folder, data_, certificate_.ca_pem),
        folder_(answers_folder(folder / "api", setup.example_answers)),
        api_(folder_, testdata::make_offline_package(16), 0),
        server_([this](const LoopbackRequest& request) { return answer(request); },
                testdata::LoopbackTls{certificate_.cert_pem, certificate_.key_pem}) {
    if (setup.settings_naming_api) write_settings(base_url());
  }
  FakeApiServer(const FakeApiServer&) = delete;
  FakeApiServer& operator=(const FakeApiServer&) = delete;

  std::string base_url() const { return server_.base_url(); }
  std::filesystem::path account_path() const { return data_ / "account.bin"; }
  std::filesystem::path settings_path() const { return data_ / "settings.json"; }

  void sign_in(std::string_view token = kSignedInToken, std::string_view phone = "138****8000") const {
    ASSERT_TRUE(store_account_file(account_path(), AccountRecord{std::string(token), std::string(phone), false}));
  }
  void write_settings(std::string_view api_base, bool offline = false) const {
    testdata::write_file(settings_path(), R"({"api_base_url":")" + std::string(api_base) +
                                              R"(","ui_language":"en","offline_mode":)" + (offline ? "true" : "false") +
                                              "}");
  }

  // The body of "METHOD path" from now on, whatever the query.
  void canned(std::string_view method, std::string_view path, std::string_view body) const {
    const std::optional<std::filesystem::path> file = testdata::canned_body_path(folder_, method, path);
    ASSERT_TRUE(file) << method << " " << path;
    std::filesystem::create_directories(file->parent_path());
    testdata::write_file(*file, body);
  }
  // This reply instead of the fake API's to "METHOD path": like a canned body, whatever the query.
  void script(std::string method_and_path, LoopbackReply reply) {
    EXPECT_EQ(method_and_path.find('?'), std::string::npos) << "the query is never matched: " << method_and_path;
    std::lock_guard lock(mutex_);
    scripted_.insert_or_assign(std::move(method_and_path), std::move(reply));
  }
  // Called on the server's thread before each answer; a reply it gives is the answer.
  using RequestHook = std::function<std::optional<LoopbackReply>(const LoopbackRequest&)>;
  void on_request(RequestHook hook) {
    std::lock_guard lock(mutex_);
    hook_ = std::move(hook);
  }

  std::vector<LoopbackRequest> requests() const { return server_.requests(); }
  // "METHOD target" of every request, in order.
  std::vector<std::string> request_lines() const {
    std::vector<std::string> lines;
    for (const LoopbackRequest& request : requests()) lines.push_back(request.method + " " + request.target);
    return lines;
  }

 private:
  static std::filesystem::path answers_folder(const std::filesystem::path& folder, bool example_answers) {
    std::filesystem::create_directories(folder);
    if (example_answers) {
      std::filesystem::copy(TAVN_FAKE_API_EXAMPLE, folder, std::filesystem::copy_options::recursive);
    }
    return folder;
  }
  LoopbackReply answer(const LoopbackRequest& request) {
    {
      std::unique_lock lock(mutex_);
      if (RequestHook hook = hook_) {
        // Unlocked, so that the hook may script or be replaced itself.
        lock.unlock();
        if (std::optional<LoopbackReply> reply = hook(request)) return std::move(*reply);
        lock.lock();
      }
      const std::string key = request.method + " " + request.target.substr(0, request.target.find('?'));
      if (const auto found = scripted_.find(key); found != scripted_.end()) return found->second;
    }
    return api_.answer(request);
  }

  std::filesystem::path data_;
  testdata::TestCertificate certificate_;
  FakeApiEnv env_;
  std::filesystem::path folder_;  // the canned bodies
  testdata::FakeApi api_;
  std::mutex mutex_;
  RequestHook hook_;
  std::map<std::string, LoopbackReply, std::less<>> scripted_;
  testdata::LoopbackHttpServer server_;
};

}  // namespace tavn::settings_control::testing
