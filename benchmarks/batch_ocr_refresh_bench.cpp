// SPDX-License-Identifier: Apache-2.0
// The batch OCR window's 500 ms refresh with a job of 200 pages that did not change since the
// last one (≤ 1 ms): the snapshot copy of the rows, the row comparison and the control texts
// compared, with no layout and no repaint.
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <filesystem>
#include <memory>
#include <string>

#include "data_store_fixture/data_store_fixture.h"
#include "log/log_sink.h"
#include "ocr/batch/batch_state.h"
#include "platform/window_system/window_controls.h"
#include "platform/window_system/window_objects.h"
#include "store/account_state.h"
#include "store/settings_store.h"
#include "ui/batch_ocr/batch_ocr_brushes.h"
#include "ui/batch_ocr/batch_ocr_controls.h"
#include "ui/batch_ocr/batch_ocr_refresh.h"
#include "ui/batch_ocr/preview_thread.h"
#include "ui/batch_ocr/batch_ocr_window.h"
#include "warm_font_store.h"

namespace tavn {
namespace {

namespace fs = std::filesystem;

// Builds a data folder, a signed-in store, a 200-page job and a batch window with its child
// controls, then times refreshes of that window while nothing changes. The store is shared by the
// batch handle and the window, so the settings and account go into it before the job's identity is
// taken from it. One untimed refresh comes before the loop and absorbs the first-time work.
constexpr std::uint64_t kChildren[] = {
    kBatchCloseId,     kBatchChooseFilesId,   kBatchLanguageId,      kBatchMoveUpId,         kBatchMoveDownId,
    kBatchRemoveId,    kBatchStartId,         kBatchCopyAllId,       kBatchExportId,         kBatchPreviewTabId,
    kBatchResultTabId, kBatchChooseImagesId,  kBatchPrepareOfflineId, kBatchOverlayOkId,     kBatchOverlayCancelId,
    kBatchProgressCountId, kBatchMessageLineId, kBatchPageListId,    kBatchResultPaneId,
};

void BM_BatchOcrIdleRefresh200Rows(benchmark::State& state) {
  // The clock's tick count in the name gives each call a folder of its own, since repetitions run
  // this function again.
  const fs::path folder = fs::temp_directory_path() /
                          ("tavn-batch-refresh-bench-" +
                           std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
  NullLogSink log;
  std::shared_ptr<SettingsStore> store = testdata::open_data_store(folder, log);
  Settings settings = *current_settings(*store);
  // The same address as the job's api_base below, just as the job's account_id 7 is the user_id in
  // the token.
  settings.api_base_url = "https://api.example";
  (void)publish_settings(*store, LoadedSettings{settings, std::nullopt});
  // {"user_id":7}, with no expiry.
  **store->account.record.write() = AccountRecord{"eyJhbGciOiJIUzI1NiJ9.eyJ1c2VyX2lkIjo3fQ.c2ln", "", false};
  store->account.revision.fetch_add(1);

  auto handle = std::make_shared<BatchHandle>(store);
  {
    // The block gives the lock back before the refreshes run on this same thread.
    auto guard = handle->state->lock();
    BatchState& batch = **guard;
    Job job;
    job.account_id = 7;
    job.api_base = "https://api.example";
    job.language = "mvf";
    for (int i = 0; i < 200; ++i) {
      Page page;
      page.request_id = "p" + std::to_string(i);
      page.input.label = "scan-" + std::to_string(i) + ".pdf\npage " + std::to_string(i % 12 + 1);
      // Pages 0, 3, 6 and so on to 198 are done, 67 in all, and each carries 400 characters of
      // text; the other 133 are queued with none.
      page.state = i % 3 == 0 ? PageState::Done : PageState::Queued;
      if (page.state == PageState::Done) page.text = std::string(400, 'x');
      job.pages.push_back(std::move(page));
    }
    batch.job = std::move(job);
    // Read from the store, so it has to follow the publishing of the settings and the account.
    batch.loaded = current_batch_identity(*store);
  }

  register_system_controls();
  (void)register_class(WindowClass{"BatchOcrRefreshBenchHost", {}, 0});
  BatchOcrWindow window;
  // The deleter does nothing because the window only borrows the font store and must not free it.
  window.fonts = std::shared_ptr<FontStore>(&warm_font_store(), [](FontStore*) {});
  CreateWindowParams host;
  host.class_name = "BatchOcrRefreshBenchHost";
  host.style = kWsPopup | kWsVisible;
  host.width = 900;
  host.height = 650;
  window.hwnd = *create_window_ex(host);
  // Every child is an owner-drawn button, even the page list and the result pane; only the id
  // tells them apart.
  for (const std::uint64_t id : kChildren) {
    CreateWindowParams child;
    child.class_name = std::string(kButtonClass);
    child.style = kWsChild | kWsVisible | kBsOwnerDraw;
    child.parent = window.hwnd;
    child.menu_or_id = id;
    window.children.emplace_back(id, create_window_ex(child));
  }
  window.context = store;
  window.batch = handle;
  window.selection = 1;
  // No page picture is rendered: a rendering thread would outlive this function's store and log.
  preview_thread_start() = [](std::function<void()>) { return true; };

  refresh_batch_ocr_window(window);  // the first one sets every text and lays out
  for (auto _ : state) {
    refresh_batch_ocr_window(window);
    benchmark::DoNotOptimize(window.view.rows.data());
  }
  // Shows whether the timed refreshes really covered the job's 200 rows.
  state.counters["rows"] = static_cast<double>(window.painted_rows.size());

  release_batch_ocr_brushes(window);
  (void)destroy_window(window.hwnd);
  // With an error code, a file that can't be removed doesn't throw out of the benchmark.
  std::error_code ignored;
  fs::remove_all(folder, ignored);
}
BENCHMARK(BM_BatchOcrIdleRefresh200Rows)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace tavn
