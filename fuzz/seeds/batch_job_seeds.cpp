// SPDX-License-Identifier: Apache-2.0
#include <string>

#include "ocr/batch/job_file.h"
#include "seeds/seed_registry.h"

using namespace std::string_literals;

namespace {

tavn::Job seed_job() {
  tavn::Job job;
  job.account_id = 7;
  job.api_base = "https://api.example/";
  job.language = "mn_cyrl";
  job.paths = {"/docs/\xE1\xA0\xAE.pdf", "/docs/b\"\\.png"};
  tavn::Page page;
  page.input = tavn::InputPage{3, 1, 2, 9, "b.png \x01", "digest", "key"};
  page.source_paths = {"/docs/own.tiff"};
  page.request_id = "r-1";
  page.state = tavn::PageState::Done;
  page.text = "line\nnext\t";
  page.completed_at = 1700000000;
  page.included = false;
  tavn::Page queued;
  queued.input = tavn::InputPage{0, 0, 0, 1, "a", "h", ""};
  queued.request_id = "r-2";
  queued.state = tavn::PageState::Recognizing;
  queued.error = "batch_ocr.failed";
  job.pages = {page, queued};
  return job;
}

}  // namespace

// The clear JSON of a job file, as the writer makes it and as other writers might.
TAVN_FUZZ_SEEDS(batch_job) {
  const std::string written = *tavn::job_file_text(seed_job());
  return {
      {"written", written},
      {"trailing-lf", written + "\n"},
      {"sparse", R"({"pages":[{"input":{"page_count":1,"label":"p","binding_hash":"h","global_index":0,)"
                 R"("source_index":0,"page_index":0,"x":[{}]},"request_id":"r","state":"Cancelled","text":"",)"
                 R"("error":"","completed_at":null}],"paths":[],"language":"mvf","api_base":"","account_id":0})"},
      {"duplicate", R"({"account_id":1,"account_id":1,"api_base":"","language":"mvf","paths":[],"pages":[]})"},
      {"wide", R"({"account_id":18446744073709551616,"api_base":"\u0000\ud800","language":"mvf","paths":[1],)"
               R"("pages":[{"state":"Paused"}]} x)"},
  };
}
