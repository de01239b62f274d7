// SPDX-License-Identifier: Apache-2.0
#pragma once
// The job operations over the refresh fixture's window and state: the real decoder for the
// documents a test writes, and the operations' threads held so the test runs their bodies itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../../ocr/decoded_job.h"
#include "batch_operation_threads.h"
#include "batch_refresh_fixture.h"
#include "account/account_file.h"
#include "image_writer/image_writer.h"
#include "ocr/batch/job_file.h"
#include "temp_dir/temp_dir.h"
#include "ui/batch_ocr/batch_ocr_brushes.h"

namespace tavn::testdata {

class BatchJobOperationsTest : public BatchRefreshTest {
 protected:
  void SetUp() override {
    BatchRefreshTest::SetUp();
    std::filesystem::create_directories(docs());
    std::filesystem::create_directories(temp());
    handle_->decoder = {TAVN_OCR_DECODE, temp(), {}};
  }
  void TearDown() override {
    release_batch_ocr_brushes(window_);
    BatchRefreshTest::TearDown();
  }

  std::filesystem::path docs() const { return dir_ / "docs"; }
  std::filesystem::path temp() const { return dir_ / "tmp"; }

  // A one-page picture.
  std::filesystem::path picture(const std::string& name, std::uint32_t width = 40) const {
    const std::filesystem::path path = docs() / name;
    const FileBytes png = png_file(solid_image(width, 30, 200, 10, 10));
    write_file(path, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
    return path;
  }

  std::vector<std::string> keys() {
    std::vector<std::string> out;
    if (state().job) {
      for (const Page& page : state().job->pages) out.push_back(page.request_id);
    }
    return out;
  }
  std::optional<Job> stored(std::uint64_t account = 7) const {
    return read_job_file(batch_data_root(*store_), account, kRefreshApiBase);
  }
  std::vector<std::string> stored_keys() const {
    std::vector<std::string> out;
    if (const auto job = stored()) {
      for (const Page& page : job->pages) out.push_back(page.request_id);
    }
    return out;
  }
  // Another operation holds the gate.
  void hold_gate() { ASSERT_TRUE(start_batch_operation(*handle_).has_value()); }

  HeldBatchThreads threads_;
};

}  // namespace tavn::testdata
