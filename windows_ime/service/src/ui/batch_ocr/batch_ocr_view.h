// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the batch OCR window last read of the batch state: the rows of the current job and the
// counts and flags its controls and painters show.
#include <cstdint>
#include <string>
#include <vector>

namespace tavn {

struct BatchOcrViewRow {
  std::string page_key;     // names the page within the job, for its preview
  std::string label;        // as the list shows it; may hold line feeds
  std::string status_text;  // localized
  std::string result_text;  // of a done page; empty otherwise
  std::string state_key;    // "batch_ocr.queued", "batch_ocr.recognizing", "batch_ocr.done", …
  bool included = true;
  friend bool operator==(const BatchOcrViewRow&, const BatchOcrViewRow&) = default;
};

struct BatchOcrView {
  std::string language_code = "mvf";
  std::string notice_text;  // localized; empty unless the state is the current account's
  std::vector<BatchOcrViewRow> rows;
  std::uint64_t done_count = 0;  // done and included
  bool running = false;
  bool stopping = false;
  bool has_work = false;
  bool model_ready = false;
  friend bool operator==(const BatchOcrView&, const BatchOcrView&) = default;
};

std::uint64_t included_count(const BatchOcrView& view);

}  // namespace tavn
