// SPDX-License-Identifier: Apache-2.0
#pragma once
// A signed-in account (in memory and in account.bin) on https://api.example, the stand-in kit
// with an installed mvf model, the real decoder, a wall clock the test sets, and documents
// written on the spot. Operations are registered as the window registers them.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "../account/account_fixture.h"
#include "decoded_job.h"
#include "../offline/standin_kit_fixture.h"
#include "account/account_file.h"
#include "image_writer/image_writer.h"
#include "ocr/batch/batch_state.h"
#include "ocr/batch/job_file.h"
#include "pdf_writer/pdf_writer.h"
#include "store/account_state.h"
#include "store/settings_store.h"

namespace tavn::testdata {

namespace fs = std::filesystem;

inline constexpr std::string_view kBatchApiBase = "https://api.example";

class BatchOcrTest : public StandinKitTest {
 protected:
  void SetUp() override {
    StandinKitTest::SetUp();
    config_.emplace("XDG_CONFIG_HOME", (dir_ / "config").c_str());
    Settings settings = *current_settings(*store_);
    settings.api_base_url = std::string(kBatchApiBase);
    ASSERT_TRUE(publish_settings(*store_, LoadedSettings{settings, std::nullopt}));
    sign_in(7);
    model_ = *kit_resource_dir(runtime_->layout, "mw");
    fs::create_directories(model_);
    // Both what the kit reads (ocr_mw_*) and what the model check looks for (*.tvn).
    write_file(model_ / "ocr_mw_model.tvn", "");
    fs::create_directories(docs());
    fs::create_directories(temp());
    handle_ = std::make_shared<BatchHandle>(store_);
    handle_->decoder = {TAVN_OCR_DECODE, temp(), {}};
    handle_->offline = runtime_;
    handle_->wall_clock = [this] { return now_; };
  }
  void TearDown() override {
    config_.reset();
    StandinKitTest::TearDown();
  }

  fs::path docs() const { return dir_ / "docs"; }
  fs::path temp() const { return dir_ / "tmp"; }
  fs::path data_root() const { return batch_data_root(*store_); }

  void sign_in(std::uint64_t user) {
    const AccountRecord record{token_for_user(user), "", false};
    ASSERT_TRUE(store_account_file(store_->account_path, record));
    **store_->account.record.write() = record;
    store_->account.revision.fetch_add(1);
  }
  void sign_out() {
    **store_->account.record.write() = std::nullopt;
    store_->account.revision.fetch_add(1);
  }
  AccountIdentity login() const { return *current_account_identity(*store_); }

  // A one-page picture, its size in the kit's answer.
  fs::path picture(std::string name, std::uint32_t width, std::uint8_t red = 200) const {
    const fs::path path = docs() / name;
    const FileBytes png = png_file(solid_image(width, 30, red, 10, 10));
    write_file(path, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
    return path;
  }
  // A PDF of small pages, each a size of its own so the kit's answers differ.
  fs::path document(std::string name, std::size_t pages) const {
    pdf_writer::Document pdf;
    for (std::size_t i = 0; i < pages; ++i) {
      pdf_writer::Page page;
      page.media_box = {0, 0, 36.0 + 12.0 * static_cast<double>(i), 36};
      pdf.pages.push_back(page);
    }
    const fs::path path = docs() / name;
    write_file(path, pdf_writer::write_pdf(pdf));
    return path;
  }

  // The job of the files as the decoder lists them now, pages "p0", "p1", … Queued.
  Job listed_job(const std::vector<fs::path>& paths, std::string language = "mvf") {
    return decoded_job(paths, temp(), 7, std::move(language));
  }

  // Stores the job and shows it as the window would.
  void store(const Job& job) {
    ASSERT_TRUE(save_job_file(data_root(), job, log_));
    (**handle_->state->lock()).loaded.reset();
    (void)load_job_list(*handle_);
  }
  std::optional<Job> stored() const { return read_job_file(data_root(), 7, kBatchApiBase); }
  // What a window opened now would show: the file read through a fresh handle's job list.
  std::optional<Job> reloaded() const {
    BatchHandle fresh(store_);
    (void)load_job_list(fresh);
    return (**fresh.state->lock()).job;
  }
  fs::path job_file() const { return job_file_path(data_root(), 7, kBatchApiBase); }

  // The window's start gate: the identity the operation's thread is handed.
  BatchIdentity registered() {
    Result<BatchIdentity> identity = start_batch_operation(*handle_);
    EXPECT_TRUE(identity.has_value());
    return identity.value_or(BatchIdentity{});
  }

  BatchState& state() { return **handle_->state->lock(); }
  // A copy taken under the state's lock, as a running operation may publish meanwhile.
  std::optional<Job> held() {
    auto guard = handle_->state->lock();
    return (**guard).job;
  }

  // A decoder that notes each start in "starts": whether the one started before it still runs.
  void count_decoder_starts() {
    const fs::path wrapper = dir_ / "counting-decoder";
    write_file(wrapper, "#!/bin/sh\n"
                        "dir='" + dir_.string() + "'\n"
                        "if [ -f \"$dir/last.pid\" ] && kill -0 \"$(cat \"$dir/last.pid\")\" 2>/dev/null; then\n"
                        "  echo 'previous running' >> \"$dir/starts\"\n"
                        "else\n"
                        "  echo 'none running' >> \"$dir/starts\"\n"
                        "fi\n"
                        "echo $$ > \"$dir/last.pid\"\n"
                        "exec '" TAVN_OCR_DECODE "' \"$@\"\n");
    fs::permissions(wrapper, fs::perms(0755));
    handle_->decoder.program = wrapper;
  }
  std::vector<std::string> decoder_starts() const {
    std::vector<std::string> lines;
    if (!fs::exists(dir_ / "starts")) return lines;
    const std::string text = read_file(dir_ / "starts");
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t end = text.find('\n', at);
      lines.push_back(text.substr(at, end - at));
      at = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
  }

  // Waits up to ten seconds for what.
  template <typename Condition>
  static bool eventually(Condition what) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!what()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  std::optional<ScopedEnv> config_;
  fs::path model_;
  std::shared_ptr<BatchHandle> handle_;
  unsigned __int128 now_ = 1'700'000'000'999'999'999;
};

}  // namespace tavn::testdata
