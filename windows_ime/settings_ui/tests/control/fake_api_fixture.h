#pragma once
// What the tests of the API jobs share: tavn-fake-api's answers over loopback TLS (its CA trusted
// through TAVN_EXTRA_CA_FILE), canned bodies written per test, every request it was sent, a data
// root of the test (TAVN_DATA_DIR) with its own protection key, and the login stored there.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "../../../service/tests/dirs/scoped_env.h"
#include "account/account_file.h"
#include "loopback_server/fake_api.h"
#include "loopback_server/loopback_server.h"
#include "loopback_server/test_certificate.h"
#include "store/settings_store.h"
#include "temp_dir/temp_dir_test.h"
#include "text_catalog/ui_strings.h"

namespace tavn::settings_control::testing {

class FakeApiTest : public testdata::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    data_env_.emplace("TAVN_DATA_DIR", (dir_ / "data").c_str());
    config_env_.emplace("XDG_CONFIG_HOME", (dir_ / "config").c_str());
    const testdata::TestCertificate certificate = testdata::make_loopback_certificate();
    std::ofstream(dir_ / "ca.pem") << certificate.ca_pem;
    ca_env_.emplace("TAVN_EXTRA_CA_FILE", (dir_ / "ca.pem").c_str());
    api_.emplace(dir_ / "api", testdata::make_offline_package(16), 0);
    server_.emplace(
        [this](const testdata::LoopbackRequest& request) {
          RequestHook hook;
          {
            std::lock_guard lock(mutex_);
            hook = on_request_;
          }
          if (hook) {
            if (std::optional<testdata::LoopbackReply> reply = hook(request)) return std::move(*reply);
          }
          return api_->answer(request);
        },
        testdata::LoopbackTls{certificate.cert_pem, certificate.key_pem});
    previous_language_ = process_ui_language();
    // In English, so that a text taken from another table would show.
    set_process_ui_language(UiLanguage::En);
  }
  void TearDown() override {
    server_.reset();
    set_offline_mode_switch(false);
    set_process_ui_language(previous_language_);
    ca_env_.reset();
    config_env_.reset();
    data_env_.reset();
    TempDirTest::TearDown();
  }

  std::string base() const { return server_->base_url(); }
  std::filesystem::path account_path() const { return dir_ / "data" / "account.bin"; }

  // The body of "METHOD path" from now on.
  void canned(std::string_view method, std::string_view path, std::string_view body) {
    const std::filesystem::path file = dir_ / "api" / std::string(method) / (std::string(path.substr(1)) + ".json");
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << body;
  }

  void sign_in(const std::string& token, const std::string& phone = "138****8000") {
    ASSERT_TRUE(store_account_file(account_path(), AccountRecord{token, phone, false}));
  }

  // Called on the server's thread before each answer; a reply it gives is the answer.
  using RequestHook = std::function<std::optional<testdata::LoopbackReply>(const testdata::LoopbackRequest&)>;
  void on_request(RequestHook hook) {
    std::lock_guard lock(mutex_);
    on_request_ = std::move(hook);
  }

  std::vector<testdata::LoopbackRequest> requests() const { return server_->requests(); }
  // "METHOD target" of every request, in order.
  std::vector<std::string> request_lines() const {
    std::vector<std::string> lines;
    for (const testdata::LoopbackRequest& request : requests()) lines.push_back(request.method + " " + request.target);
    return lines;
  }

 private:
  std::optional<testdata::ScopedEnv> data_env_;
  std::optional<testdata::ScopedEnv> config_env_;
  std::optional<testdata::ScopedEnv> ca_env_;
  std::optional<testdata::FakeApi> api_;
  std::optional<testdata::LoopbackHttpServer> server_;
  std::mutex mutex_;
  RequestHook on_request_;
  UiLanguage previous_language_ = UiLanguage::System;
};

}  // namespace tavn::settings_control::testing
