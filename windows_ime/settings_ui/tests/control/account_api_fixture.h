#pragma once
// What the account jobs' tests share: the fake API's answers (tavn-fake-api's canned folder,
// copied so that a test may change a body, with scripted replies over it) served over loopback
// TLS, and a data directory of the test's own that account.bin, device.id and settings.json live
// in, with the CA of the server trusted through TAVN_EXTRA_CA_FILE.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "../../../service/tests/account/account_fixture.h"
#include "loopback_server/fake_api.h"
#include "loopback_server/loopback_server.h"
#include "loopback_server/test_certificate.h"
#include "store/settings_store.h"
#include "temp_dir/temp_dir.h"
#include "text_catalog/ui_strings.h"

namespace tavn::settings_control::testing {

using testdata::LoopbackReply;
using testdata::LoopbackRequest;

// The fake API over TLS; a reply set for "METHOD /path" answers instead of the canned body.
class FakeAccountApi {
 public:
  explicit FakeAccountApi(const std::filesystem::path& folder, const testdata::TestCertificate& certificate)
      : folder_(copied_example(folder)),
        api_(folder_),
        server_([this](const LoopbackRequest& request) { return answer(request); },
                testdata::LoopbackTls{certificate.cert_pem, certificate.key_pem}) {}

  std::string base_url() const { return server_.base_url(); }
  std::vector<LoopbackRequest> requests() const { return server_.requests(); }

  void reply(std::string method_and_path, LoopbackReply reply) {
    std::lock_guard lock(mutex_);
    replies_[std::move(method_and_path)] = std::move(reply);
  }
  // The canned body of method and path replaced.
  void body(std::string_view method, std::string_view path, std::string_view text) {
    const std::filesystem::path file = folder_ / method / (std::string(path.substr(1)) + ".json");
    std::filesystem::create_directories(file.parent_path());
    testdata::write_file(file, text);
  }

 private:
  static std::filesystem::path copied_example(const std::filesystem::path& folder) {
    const std::filesystem::path copy = folder / "fake_api";
    std::filesystem::copy(TAVN_FAKE_API_EXAMPLE, copy, std::filesystem::copy_options::recursive);
    return copy;
  }
  LoopbackReply answer(const LoopbackRequest& request) {
    {
      std::lock_guard lock(mutex_);
      const std::string key = request.method + " " + request.target.substr(0, request.target.find('?'));
      if (const auto found = replies_.find(key); found != replies_.end()) return found->second;
    }
    return api_.answer(request);
  }

  std::filesystem::path folder_;
  testdata::FakeApi api_;
  std::mutex mutex_;
  std::map<std::string, LoopbackReply, std::less<>> replies_;
  testdata::LoopbackHttpServer server_;
};

// The data directory folder (which also keeps the protection key and the server's CA) and the fake
// API, for as long as it lives: English texts, offline mode off, settings.json naming the API.
class AccountApiEnv {
 public:
  explicit AccountApiEnv(const std::filesystem::path& folder) : folder_(folder) {
    const testdata::TestCertificate certificate = testdata::make_loopback_certificate();
    testdata::write_file(folder / "ca.pem", certificate.ca_pem);
    data_dir_.emplace("TAVN_DATA_DIR", folder.c_str());
    config_.emplace("XDG_CONFIG_HOME", (folder / "config").c_str());
    extra_ca_.emplace("TAVN_EXTRA_CA_FILE", (folder / "ca.pem").c_str());
    api_.emplace(folder, certificate);
    set_offline_mode_switch(false);
    set_process_ui_language(UiLanguage::En);
    write_settings(api_->base_url());
  }
  ~AccountApiEnv() {
    set_offline_mode_switch(false);
    set_process_ui_language(UiLanguage::System);
  }
  AccountApiEnv(const AccountApiEnv&) = delete;
  AccountApiEnv& operator=(const AccountApiEnv&) = delete;

  std::filesystem::path account_path() const { return folder_ / "account.bin"; }
  std::filesystem::path settings_path() const { return folder_ / "settings.json"; }
  void write_settings(std::string_view api_base, bool offline = false) const {
    testdata::write_file(settings_path(), R"({"api_base_url":")" + std::string(api_base) + R"(","ui_language":"en","offline_mode":)" +
                                              (offline ? "true" : "false") + "}");
  }
  std::string base() const { return api_->base_url(); }
  FakeAccountApi& api() { return *api_; }
  std::vector<LoopbackRequest> requests() const { return api_->requests(); }

 private:
  std::filesystem::path folder_;
  std::optional<testdata::ScopedEnv> data_dir_;
  std::optional<testdata::ScopedEnv> config_;
  std::optional<testdata::ScopedEnv> extra_ca_;
  std::optional<FakeAccountApi> api_;
};

// A fresh folder with the environment above for each test.
class AccountApiTest : public testdata::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    env_.emplace(dir_);
  }
  void TearDown() override {
    env_.reset();
    TempDirTest::TearDown();
  }
  AccountApiEnv& env() { return *env_; }

 private:
  std::optional<AccountApiEnv> env_;
};

// A token whose payload names user 42 and an expiry far ahead, and one with the payload given.
inline std::string live_token(std::uint64_t user = 42) {
  return testdata::token_for_user(user, ",\"exp\":4102444800");
}

}  // namespace tavn::settings_control::testing
