// SPDX-License-Identifier: Apache-2.0
// A batch recognition run over a three-page job of A4 text pages, end to end: the decoder child
// started and asked for each page at 300 dpi, the stand-in kit reading each PNG, and the job file
// saved after every change (seven saves). per_page_ms is the run's time over its pages; the second
// benchmark is one save of that job, the share the saves take.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "account/account_file.h"
#include "data_load/load_data_dir.h"
#include "ime_core/platform/process.h"
#include "ocr/batch/batch_run.h"
#include "ocr/batch/job_edits.h"
#include "ocr/batch/job_file.h"
#include "offline/ocr_kit.h"
#include "offline/runtime.h"
#include "pdf_writer/pdf_writer.h"
#include "store/settings_store.h"
#include "temp_dir/temp_dir.h"

namespace tavn {
namespace {

namespace fs = std::filesystem;

std::string a4_text_pages(int count) {
  namespace pdf = pdf_writer;
  pdf::Document document;
  for (int n = 0; n < count; ++n) {
    pdf::Page page;
    page.font = pdf::Font{"ABCDEF+SimSun", pdf::FontKind::kGb1Type0, pdf::kNonsymbolic, {}};
    const std::u16string line = u"识字输入法把扫描的文件转成文字，每页三百点每英寸。Tavn Type 2027";
    for (int row = 0; row < 40 - n; ++row) page.texts.push_back({56, 800.0 - row * 19.0, 14, pdf::ucs2_codes(line)});
    document.pages.push_back(page);
  }
  return pdf::write_pdf(document);
}

class NullLog final : public LogSink {
 public:
  void write(LogLevel, std::string_view) override {}
};

// A signed-in data folder, the stand-in kit installed, the mvf model in the package, and the job
// of a three-page PDF as the window made it.
struct BatchBench {
  BatchBench() {
    const fs::path install = dir.file("install");
    fs::create_directories(install);
    fs::permissions(install, fs::perms(0755));
    fs::copy_file(TAVN_KIT_STANDIN_COMMON, install / kKitCommonLibrary);
    fs::copy_file(TAVN_KIT_STANDIN_OCR, install / kKitOcrLibrary);
    for (std::size_t i = 2; i < kKitFiles.size(); ++i) testdata::write_file(install / kKitFiles[i], "");
    (void)set_environment_value("TAVN_INSTALL_DIR", install.string());
    (void)set_environment_value("XDG_CONFIG_HOME", dir.file("config").string());

    const DataPaths paths = data_paths_in(dir.file("data"));
    fs::create_directories(dir.file("data"));
    (void)store_account_file(paths.account, {"eyJhbGciOiJub25lIn0.eyJ1c2VyX2lkIjoxfQ.bG9jYWw", "", false});
    store = load_data_dir(paths, log);
    runtime = std::make_shared<OfflineRuntime>();
    runtime->layout = offline_layout_under(dir.file("data"));
    runtime->settings = store;
    const fs::path model = runtime->layout.pkg / "data" / "ocr-data" / "mon_i";
    fs::create_directories(model);
    testdata::write_file(model / "ocr_mw_model.tvn", "");
    handle = std::make_shared<BatchHandle>(store);
    handle->decoder.program = TAVN_OCR_DECODE;
    handle->offline = runtime;

    const fs::path pdf = dir.file("pages.pdf");
    testdata::write_file(pdf, a4_text_pages(3));
    (void)load_job_list(*handle);
    const Result<BatchIdentity> identity = start_batch_operation(*handle);
    new_job_from_files(NewJobRequest{{pdf}, "mvf", identity->api_base, *identity->account, *identity, handle});
    job = *(**handle->state->lock()).job;
  }

  testdata::TempDir dir;
  NullLog log;
  std::shared_ptr<SettingsStore> store;
  std::shared_ptr<OfflineRuntime> runtime;
  std::shared_ptr<BatchHandle> handle;
  Job job;
};

void BM_BatchRunOfThreeA4Pages(benchmark::State& state) {
  BatchBench bench;
  double total_ms = 0;
  for (auto _ : state) {
    const Result<BatchIdentity> identity = start_batch_operation(*bench.handle);
    const auto start = std::chrono::steady_clock::now();
    run_batch_ocr_thread(RunRequest{clone_job(bench.job), *identity->account, *identity, bench.handle});
    total_ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const Job& done = *(**bench.handle->state->lock()).job;
    for (const Page& page : done.pages) {
      if (page.state != PageState::Done) state.SkipWithError("a page was not recognised");
    }
  }
  state.counters["per_page_ms"] = total_ms / static_cast<double>(state.iterations()) / 3;
}
BENCHMARK(BM_BatchRunOfThreeA4Pages)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_BatchJobSave(benchmark::State& state) {
  BatchBench bench;
  const fs::path root = batch_data_root(*bench.store);
  for (auto _ : state) {
    if (!save_job_file(root, bench.job, bench.log)) state.SkipWithError("the save failed");
  }
}
BENCHMARK(BM_BatchJobSave)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tavn
