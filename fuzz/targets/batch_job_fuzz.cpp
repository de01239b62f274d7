// SPDX-License-Identifier: Apache-2.0
// Any bytes as the clear text of a batch job file: a text reads as a job or as none, and a job
// read is written again (every text it holds came from the file, so it can be), reads back as
// itself and writes the same bytes a second time.
#include <optional>
#include <string>

#include "ocr/batch/job_file.h"
#include "support/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavn;
  const std::optional<Job> job = read_job_text(tavn::fuzz::as_text(data, size));
  if (!job) return 0;
  const std::optional<std::string> text = job_file_text(*job);
  CHECK(text.has_value());
  const std::optional<Job> again = read_job_text(*text);
  CHECK(again == job);
  CHECK(job_file_text(*again) == text);
  return 0;
}
