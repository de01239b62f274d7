#pragma once
// The web API the backup jobs' tests call: tavn-fake-api's answers (canned bodies from a folder of
// the test) over loopback TLS, trusted through TAVN_EXTRA_CA_FILE, with TAVN_DATA_DIR naming a
// data folder of the test where the stored login is written. A reply may be scripted for one
// target instead of the fake API's; every request is kept.
#include <filesystem>
#include <fstream>
#include <map>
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
#include "temp_dir/temp_dir.h"

namespace tavn::settings_control::testing {

// A login whose payload names user 5 and has no expiry.
inline constexpr std::string_view kSignedInToken = "h.eyJ1c2VyX2lkIjo1fQ.s";

class FakeBackupApi {
 public:
  explicit FakeBackupApi(const std::filesystem::path& dir)
      : dir_(dir),
        certificate_(testdata::make_loopback_certificate()),
        data_env_("TAVN_DATA_DIR", data_folder(dir).c_str()),
        ca_env_("TAVN_EXTRA_CA_FILE", ca_file(dir, certificate_).c_str()),
        api_(dir / "api"),
        server_([this](const testdata::LoopbackRequest& request) { return answer(request); },
                testdata::LoopbackTls{certificate_.cert_pem, certificate_.key_pem}) {
    set_offline_mode_switch(false);
  }
  ~FakeBackupApi() { set_offline_mode_switch(false); }
  FakeBackupApi(const FakeBackupApi&) = delete;
  FakeBackupApi& operator=(const FakeBackupApi&) = delete;

  std::string base_url() const { return server_.base_url(); }
  std::filesystem::path account_path() const { return dir_ / "data" / "account.bin"; }

  void sign_in(std::string_view token = kSignedInToken) const {
    ASSERT_TRUE(store_account_file(account_path(), AccountRecord{std::string(token), "138****8000", false}));
  }
  // The canned body of METHOD /path, as tavn-fake-api serves it.
  void can(std::string_view method, std::string_view path, std::string_view body) const {
    const std::filesystem::path file = dir_ / "api" / std::string(method) / (std::string(path.substr(1)) + ".json");
    std::filesystem::create_directories(file.parent_path());
    testdata::write_file(file, body);
  }
  // This reply to METHOD target instead of the fake API's.
  void script(std::string method, std::string target, testdata::LoopbackReply reply) {
    std::lock_guard lock(mutex_);
    scripted_.insert_or_assign(method + " " + target, std::move(reply));
  }

  std::vector<testdata::LoopbackRequest> requests() const { return server_.requests(); }
  // "METHOD target" of each request in order.
  std::vector<std::string> request_lines() const {
    std::vector<std::string> lines;
    for (const testdata::LoopbackRequest& request : requests()) lines.push_back(request.method + " " + request.target);
    return lines;
  }

 private:
  static std::filesystem::path data_folder(const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir / "data");
    return dir / "data";
  }
  static std::filesystem::path ca_file(const std::filesystem::path& dir, const testdata::TestCertificate& certificate) {
    testdata::write_file(dir / "fake-api-ca.pem", certificate.ca_pem);
    return dir / "fake-api-ca.pem";
  }
  testdata::LoopbackReply answer(const testdata::LoopbackRequest& request) {
    {
      std::lock_guard lock(mutex_);
      if (auto found = scripted_.find(request.method + " " + request.target); found != scripted_.end()) {
        return found->second;
      }
    }
    return api_.answer(request);
  }

  std::filesystem::path dir_;
  testdata::TestCertificate certificate_;
  testdata::ScopedEnv data_env_;
  testdata::ScopedEnv ca_env_;
  testdata::FakeApi api_;
  std::mutex mutex_;
  std::map<std::string, testdata::LoopbackReply> scripted_;
  testdata::LoopbackHttpServer server_;
};

}  // namespace tavn::settings_control::testing
