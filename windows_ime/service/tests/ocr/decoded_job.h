// SPDX-License-Identifier: Apache-2.0
#pragma once
// A job of documents as the real decoder lists them now: one queued page per decoded page,
// request ids "p0", "p1", …, on https://api.example.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "ocr/batch/batch_job.h"
#include "ocr/batch/decoder_process.h"

namespace tavn::testdata {

inline Job decoded_job(const std::vector<std::filesystem::path>& paths, const std::filesystem::path& temp,
                       std::uint64_t account_id, std::string language = "mvf") {
  Job job;
  job.account_id = account_id;
  job.api_base = "https://api.example";
  job.language = std::move(language);
  job.paths = paths;
  auto process = spawn_ocr_decoder({TAVN_OCR_DECODE, temp, {}}, paths, job.language);
  EXPECT_TRUE(process.has_value()) << (process ? "" : process.error());
  if (!process) return job;
  for (const InputPage& input : process->pages) {
    Page page;
    page.input = input;
    page.request_id = "p" + std::to_string(input.global_index);
    job.pages.push_back(page);
  }
  close_decoder_process(*process);
  return job;
}

}  // namespace tavn::testdata
