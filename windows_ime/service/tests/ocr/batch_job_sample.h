// SPDX-License-Identifier: Apache-2.0
#pragma once
// Jobs for the batch tests: one with every field set to a value that shows in its text.
#include <string>

#include "ocr/batch/batch_job.h"

namespace tavn::testdata {

inline Page batch_page(std::string request_id, PageState state) {
  Page page;
  page.input = InputPage{0, 0, 0, 1, "p1", "hash", ""};
  page.request_id = std::move(request_id);
  page.state = state;
  return page;
}

inline Job batch_job(std::uint64_t account, std::string api_base) {
  Job job;
  job.account_id = account;
  job.api_base = std::move(api_base);
  job.language = "mn_cyrl";
  job.paths = {"/docs/a.pdf"};
  job.pages = {batch_page("r1", PageState::Queued)};
  return job;
}

// Every field away from its default, texts with every kind of character the writer escapes.
inline Job full_batch_job() {
  Job job;
  job.account_id = 18446744073709551615u;
  job.api_base = "https://api.example/v1/";
  job.language = "mvf";
  job.paths = {"/docs/\xE1\xA0\xAE\xE1\xA0\xA3.pdf", "/docs/quote\"back\\slash.png"};
  Page done;
  done.input = InputPage{18446744073709551615u, 1, 4294967295u, 4294967295u, "label \x01\x1f\x7f",
                         "b\b\t\n\f\r", "file-key"};
  done.source_paths = {"/docs/own.tiff"};
  done.request_id = "req-1";
  done.state = PageState::Done;
  done.text = "\xE1\xA0\xA0 line\nnext";
  done.completed_at = 1700000000;
  done.error = "batch_ocr.failed";
  done.included = false;
  Page cancelled = batch_page("req-2", PageState::Cancelled);
  Page failed = batch_page("req-3", PageState::Failed);
  failed.completed_at = 0;
  job.pages = {done, cancelled, failed, batch_page("req-4", PageState::Recognizing)};
  return job;
}

}  // namespace tavn::testdata
