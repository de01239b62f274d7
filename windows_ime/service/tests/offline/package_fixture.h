// SPDX-License-Identifier: Apache-2.0
#pragma once
// A signed-in store, an offline runtime over a temporary data root and a loopback server that
// plays the maker's service: the package descriptor at its path and the archive with ranges.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "../account/account_fixture.h"
#include "account/account_file.h"
#include "captured_log/captured_log.h"
#include "data_store_fixture/data_store_fixture.h"
#include "ime_core/sha256/sha256.h"
#include "loopback_server/loopback_server.h"
#include "offline/package_task.h"
#include "offline/runtime.h"
#include "store/account_refresh.h"
#include "store/account_state.h"
#include "store/settings_store.h"
#include "tar_writer/tar_writer.h"

namespace tavn::testdata {

inline std::string sha256_of(std::string_view bytes) {
  return hex_lower(sha256_bytes(ByteSpan(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size())));
}

// A package with one model file for each language.
inline std::string model_archive(std::string_view tag = "v1") {
  return tar_gz({tar_file("data/ocr-data/mon_o/rec.tvn", "cyrillic model " + std::string(tag)),
                 tar_file("data/ocr-data/mon_i/rec.tvn", "traditional model " + std::string(tag)),
                 tar_file("README.txt", "not a model")});
}

class PackageTest : public AccountDirTest {
 protected:
  void SetUp() override {
    AccountDirTest::SetUp();
    store_ = open_data_store(dir_ / "data", log_);
    ASSERT_TRUE(update_settings(*store_, [this](Settings& s) { s.api_base_url = server_.base_url(); }));
    runtime_ = load_offline_state(store_, offline_layout_under(dir_ / "root"));
    sign_in(7);
    set_archive(model_archive());
    env_.wait.sleep = [this](std::chrono::seconds s) { now_ += s.count(); };
    env_.wait.now = [this] { return std::chrono::steady_clock::time_point(std::chrono::seconds(now_.load())); };
  }

  void sign_in(std::uint64_t user) {
    ASSERT_TRUE(store_account_file(store_->account_path, AccountRecord{token_for_user(user), "", false}));
    refresh_account_state(*store_);
  }
  AccountIdentity account() const { return *current_account_identity(*store_); }

  void set_archive(std::string bytes) {
    std::lock_guard guard(mutex_);
    archive_ = std::move(bytes);
  }
  std::string archive() {
    std::lock_guard guard(mutex_);
    return archive_;
  }
  // The ready descriptor of the current archive.
  std::string descriptor(std::string_view version = "1.0", std::string_view file_name = "pkg.tar.gz") {
    const std::string bytes = archive();
    return fmt::format(R"({{"downloadUrl":"{}/files/pkg.tar.gz","sha256":"{}","sizeBytes":{},"fileName":"{}","version":"{}"}})",
                       server_.base_url(), sha256_of(bytes), bytes.size(), file_name, version);
  }

  // The job the download action would start, with its control and start record in the runtime.
  PackageJob job(std::vector<std::string> languages = {"mn_cyrl", "mvf"}) {
    {
      const auto guard = lock_offline_state(*runtime_);
      runtime_->control = std::make_shared<DownloadControl>();
      runtime_->progress = DownloadProgress{};
    }
    return PackageJob{account(), std::move(languages), 0, runtime_};
  }

  std::vector<LoopbackRequest> requests_to(std::string_view path) {
    std::vector<LoopbackRequest> found;
    for (const LoopbackRequest& r : server_.requests()) {
      if (r.target.starts_with(path)) found.push_back(r);
    }
    return found;
  }

  // Descriptor requests go to on_descriptor (default: the ready descriptor), archive requests to
  // on_archive (default: the archive with ranges).
  LoopbackReply answer(const LoopbackRequest& r) {
    if (r.target.starts_with("/api/v1/offline/package/url")) {
      if (on_descriptor) return on_descriptor(r);
      return LoopbackReply(200, descriptor());
    }
    if (on_archive) return on_archive(r);
    return range_reply(r, archive());
  }

  CapturedLog log_;
  std::shared_ptr<SettingsStore> store_;
  std::shared_ptr<OfflineRuntime> runtime_;
  PackageTaskEnv env_;
  std::atomic<std::int64_t> now_{1'000};
  std::function<LoopbackReply(const LoopbackRequest&)> on_descriptor;
  std::function<LoopbackReply(const LoopbackRequest&)> on_archive;
  std::mutex mutex_;
  std::string archive_;
  LoopbackHttpServer server_{[this](const LoopbackRequest& r) { return answer(r); }};
};

}  // namespace tavn::testdata
