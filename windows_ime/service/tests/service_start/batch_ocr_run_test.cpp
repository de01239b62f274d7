// SPDX-License-Identifier: Apache-2.0
// A batch OCR run a person could make: the service started in process over a data folder of a
// signed-in user with the stand-in kit and an installed model, a three-page PDF imported through
// the control socket, recognition started and the text exported with the window's own buttons,
// then the service started again over the same folders to find the job as it was left.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../account/account_fixture.h"
#include "../offline/standin_kit_fixture.h"
#include "../server/pipe_fixture.h"
#include "account/account_file.h"
#include "font_fixture/font_fixture.h"
#include "ipc/pipe_name.h"
#include "ocr/batch/batch_state.h"
#include "ocr/batch/decoder_process.h"
#include "ocr/batch/job_file.h"
#include "offline/layout.h"
#include "offline/ocr_kit.h"
#include "offline/runtime.h"
#include "pdf_writer/pdf_writer.h"
#include "platform/window_system/file_dialog.h"
#include "platform/window_system/frame_png.h"
#include "platform/window_system/message_loop.h"
#include "platform/window_system/text_drawing.h"
#include "platform/window_system/window_controls.h"
#include "platform/window_system/window_geometry.h"
#include "platform/window_system/window_objects.h"
#include "platform/window_system/window_painting.h"
#include "platform/window_system/window_types.h"
#include "service_start/service_start.h"
#include "text_catalog/current_ui_text.h"
#include "ui/batch_ocr/batch_ocr_controls.h"
#include "ui/batch_ocr/batch_ocr_opener_state.h"
#include "ui/batch_ocr/batch_ocr_record.h"

namespace tavn {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testdata::eventually;

constexpr std::uint64_t kUser = 7;
constexpr std::string_view kApiBase = "https://api.example";
constexpr std::string_view kPageLines[] = {"First page of the sample", "Second page, other words",
                                          "Third and last page"};

// Three small pages of Latin text, each its own words, so each page renders to a picture of its own.
std::string sample_pdf() {
  pdf_writer::Document pdf;
  for (const std::string_view line : kPageLines) {
    pdf_writer::Page page;
    page.media_box = {0, 0, 360, 144};
    page.font.emplace().base_font = "Helvetica";
    page.texts.push_back(pdf_writer::Text{24, 72, 20, std::string(line)});
    pdf.pages.push_back(std::move(page));
  }
  return pdf_writer::write_pdf(pdf);
}

class BatchOcrRunTest : public testdata::StandinKitTest {
 protected:
  void SetUp() override {
    StandinKitTest::SetUp();
    // The window starts the decoder beside the running program, as the service does: the build
    // links the real one beside this test program.
    const Result<fs::path> beside = decoder_beside_service();
    ASSERT_TRUE(beside && fs::exists(*beside)) << "no tavn_ocr_decode beside the test program";
    ASSERT_EQ(fs::canonical(*beside), fs::canonical(TAVN_OCR_DECODE));

    config_.emplace("XDG_CONFIG_HOME", (dir_ / "config").c_str());
    // The window draws with Debian's fonts, found where the installation keeps its own.
    testdata::install_every_debian_font(fonts_);
    fs::create_directories(install_ / "assets");
    fs::create_directory_symlink(fonts_.installation_dir(), install_ / "assets" / "fonts");
    system_fonts_.emplace("TAVN_SYSTEM_FONTS_DIR", fonts_.system_dir().c_str());

    data_ = dir_ / "service";
    fs::create_directories(data_);
    testdata::write_file(data_ / "settings.json",
                         R"({"api_base_url":"https://api.example","input_language":"mvf"})");
    ASSERT_TRUE(store_account_file(data_ / "account.bin", AccountRecord{testdata::token_for_user(kUser), "", false}));
    sample_ = dir_ / "docs" / "sample.pdf";
    fs::create_directories(sample_.parent_path());
    testdata::write_file(sample_, sample_pdf());

    runtime_dir_ = testdata::make_private_runtime_folder(dir_);
    pipe_ = pipe_socket_path(runtime_dir_);
  }
  void TearDown() override {
    end_window();
    if (service_.context) stop(service_);
    if (!made_for_model_.empty()) fs::remove_all(made_for_model_);
    system_fonts_.reset();
    config_.reset();
    StandinKitTest::TearDown();
  }

  RunningService start() {
    ServiceStartOptions options;
    options.log = service_log_;
    options.data = data_paths_in(data_);
    options.packs = PackDirs{dir_ / "bundle", data_ / "packs"};
    options.pipe = pipe_;
    return start_service(options);
  }
  // Shut down, the accept loop woken so it sees the stop flag, and every server thread gone.
  void stop(RunningService& service) {
    shutdown_service(service);
    if (auto waker = IpcClient::connect(pipe_)) {
      EXPECT_TRUE(waker->ended_within(5s));
    }
    EXPECT_TRUE(eventually([&] { return service.context.use_count() == 1; }));
    service = RunningService{};
  }

  // The mvf model where the running service's offline state looks, both what the kit reads and
  // what the model check finds. The process keeps the first runtime a start-up published, which
  // is this test's own unless a service started earlier in the process; what is made outside the
  // test's folder for it goes at the end.
  void install_model() {
    const std::shared_ptr<OfflineRuntime> runtime = published_offline_runtime();
    ASSERT_NE(runtime, nullptr);
    const std::optional<fs::path> model = kit_resource_dir(runtime->layout, "mw");
    ASSERT_TRUE(model);
    fs::path outermost = *model;
    while (!fs::exists(outermost.parent_path())) outermost = outermost.parent_path();
    const bool outside = std::mismatch(dir_.begin(), dir_.end(), model->begin(), model->end()).first != dir_.end();
    if (!fs::exists(*model) && outside) made_for_model_ = outermost;
    fs::create_directories(*model);
    testdata::write_file(*model / "ocr_mw_model.tvn", "");
  }

  response::ControlAck control(const ControlAction& action) {
    Result<IpcClient> client = fail("not tried");
    EXPECT_TRUE(eventually([&] { return (client = IpcClient::connect(pipe_)).has_value(); }));
    if (!client) return {};
    const auto hello = client->call(testdata::hello_request(Role::control, ""));
    EXPECT_TRUE(hello && std::get<response::HelloAck>(*hello).accepted);
    const auto answer = client->call(Request{request::Control{action}});
    client->close();
    const auto* ack = answer ? std::get_if<response::ControlAck>(&*answer) : nullptr;
    EXPECT_NE(ack, nullptr) << "no ControlAck";
    return ack != nullptr ? *ack : response::ControlAck{};
  }

  // The window's shared batch state, taken once the window's thread has handled what came before.
  std::shared_ptr<BatchHandle> window_batch(WindowHandle window) {
    (void)send_message(window, kWmNull, 0, 0);
    const BatchOcrWindow* record = batch_ocr_record(window);
    return record != nullptr ? record->batch : nullptr;
  }
  // A copy of the job taken under the state's mutex, with whether an operation still runs.
  static std::pair<std::optional<Job>, bool> held(BatchHandle& batch) {
    auto guard = batch.state->lock();
    return {(**guard).job, (**guard).busy};
  }
  // What a failed wait shows: each page's state and error, the message, whether it runs, and the log.
  std::string described(BatchHandle& batch) const {
    auto guard = batch.state->lock();
    const BatchState& state = **guard;
    std::string text = "busy " + std::to_string(state.busy) + ", message \"" + state.message + "\"";
    if (state.job) {
      for (const Page& page : state.job->pages) {
        text += "\n" + page.input.label + " state " + std::to_string(static_cast<int>(page.state)) + " " + page.error;
      }
    }
    for (const LogLevel level : {LogLevel::Warn, LogLevel::Error}) {
      for (const std::string& line : service_log_->lines(level)) text += "\n" + line;
    }
    return text;
  }
  static std::size_t done_pages(const Job& job) {
    std::size_t done = 0;
    for (const Page& page : job.pages) done += page.state == PageState::Done ? 1 : 0;
    return done;
  }
  static void click(WindowHandle window, std::uint64_t id) {
    const BatchOcrWindow* record = batch_ocr_record(window);
    ASSERT_NE(record, nullptr);
    const std::optional<WindowHandle> button = batch_ocr_child(*record, id);
    ASSERT_TRUE(button) << id;
    (void)send_message(*button, kBmClick, 0, 0);
  }
  static std::optional<WindowHandle> child(WindowHandle window, std::uint64_t id) {
    const BatchOcrWindow* record = batch_ocr_record(window);
    return record != nullptr ? batch_ocr_child(*record, id) : std::nullopt;
  }

  // Nothing in the service ends the window: the test ends its thread as a destroyed window would.
  static void end_window() {
    if (const auto window = published_batch_ocr_window()) (void)post_message(*window, kWmDestroy, 0, 0);
    EXPECT_TRUE(eventually([] { return !published_batch_ocr_window(); }));
  }

  // The window and its panes painted afresh by its own thread, then composed as the screen shows it.
  static std::optional<WindowImage> fresh_frame(WindowHandle window) {
    std::vector<std::pair<WindowHandle, std::uint64_t>> painted{{window, window_frame_count(window)}};
    for (const std::uint64_t id : {kBatchPageListId, kBatchResultPaneId}) {
      if (const auto pane = child(window, id)) painted.emplace_back(*pane, window_frame_count(*pane));
    }
    for (const auto& [handle, frames] : painted) (void)invalidate_rect(handle, std::nullopt, true);
    const bool repainted = eventually([&] {
      for (const auto& [handle, frames] : painted) {
        if (window_frame_count(handle) <= frames) return false;
      }
      return true;
    });
    EXPECT_TRUE(repainted) << "the window's thread did not paint";
    (void)send_message(window, kWmNull, 0, 0);
    return compose_window_image(window);
  }

  std::shared_ptr<testdata::CapturedLog> service_log_ = std::make_shared<testdata::CapturedLog>();
  std::optional<testdata::ScopedEnv> config_;
  std::optional<testdata::ScopedEnv> system_fonts_;
  testdata::FontFolders fonts_;
  fs::path data_;
  fs::path sample_;
  fs::path runtime_dir_;
  fs::path pipe_;
  RunningService service_;
  fs::path made_for_model_;
};

TEST_F(BatchOcrRunTest, ImportedPdfIsRecognisedExportedAndReloadedAfterARestart) {
  service_ = start();
  ASSERT_TRUE(service_.context && service_.stop);
  install_model();

  const response::ControlAck imported =
      control(ControlAction{control_action::ImportBatchOcrFiles{kUser, {sample_.string()}}});
  ASSERT_TRUE(imported.ok) << "ImportBatchOcrFiles refused: " << imported.message;

  std::optional<WindowHandle> window;
  ASSERT_TRUE(eventually([&] { return (window = published_batch_ocr_window()).has_value(); }))
      << "no batch OCR window was opened";
  const std::shared_ptr<BatchHandle> batch = window_batch(*window);
  ASSERT_NE(batch, nullptr);
  ASSERT_EQ(batch->context, service_.context->settings) << "the window works over the service's own store";

  // The decoder lists the three pages; the refresh then offers to start (while the import runs the
  // same button stops it).
  const std::optional<WindowHandle> start_button = child(*window, kBatchStartId);
  ASSERT_TRUE(start_button);
  const std::string start_caption = current_ui_text(*service_.context->settings, "batch_ocr.start");
  ASSERT_TRUE(eventually(
      [&] {
        const auto [job, busy] = held(*batch);
        return !busy && job && job->pages.size() == 3 && is_window_enabled(*start_button) &&
               window_text(*start_button) == start_caption;
      },
      30s))
      << "the import did not list three pages: " << described(*batch);
  {
    const auto [job, busy] = held(*batch);
    EXPECT_EQ(job->account_id, kUser);
    EXPECT_EQ(job->api_base, kApiBase);
    EXPECT_EQ(job->paths, std::vector<fs::path>{sample_});
    EXPECT_EQ(done_pages(*job), 0U);
  }

  click(*window, kBatchStartId);
  ASSERT_TRUE(eventually(
      [&] {
        const auto [job, busy] = held(*batch);
        return !busy && job && done_pages(*job) == 3;
      },
      30s))
      << "the three pages were not recognised: " << described(*batch);
  const Job recognised = *held(*batch).first;
  ASSERT_EQ(recognised.pages.size(), 3U);
  for (const Page& page : recognised.pages) {
    // The stand-in kit reads the mvf model's tag, the page's size and a digest of its pixels.
    EXPECT_TRUE(page.text.starts_with("mw ")) << page.text;
  }
  EXPECT_NE(recognised.pages[0].text, recognised.pages[1].text) << "each page is a picture of its own";
  EXPECT_NE(recognised.pages[1].text, recognised.pages[2].text);

  const fs::path exported = dir_ / "out" / "sample.txt";
  fs::create_directories(exported.parent_path());
  // The export button is offered once the refresh has seen the recognised text.
  const std::optional<WindowHandle> export_button = child(*window, kBatchExportId);
  ASSERT_TRUE(export_button);
  ASSERT_TRUE(eventually([&] { return is_window_enabled(*export_button); })) << "export is not offered";
  script_file_dialog(std::vector<fs::path>{exported});
  click(*window, kBatchExportId);
  ASSERT_TRUE(eventually([&] { return fs::exists(exported); })) << "nothing was exported";
  EXPECT_EQ(testdata::read_file(exported), recognised.pages[0].text + "\n\n" + recognised.pages[1].text + "\n\n" +
                                               recognised.pages[2].text);

  // The recognised text in the result pane, for the picture.
  click(*window, kBatchResultTabId);
  const std::optional<WindowImage> frame = fresh_frame(*window);
  ASSERT_TRUE(frame);
  const fs::path pictures = fs::path(TAVN_TEST_OUTPUT_DIR) / "batch-ocr-window";
  fs::create_directories(pictures);
  ASSERT_TRUE(write_window_image_png(*frame, (pictures / "batch-ocr-done.png").string()));

  end_window();
  stop(service_);

  // Started again over the same folders: the job file holds the pages as they were left.
  service_ = start();
  ASSERT_TRUE(service_.context);
  BatchHandle fresh(service_.context->settings);
  EXPECT_TRUE(load_job_list(fresh));
  const std::optional<Job> reloaded = (**fresh.state->lock()).job;
  ASSERT_TRUE(reloaded);
  EXPECT_EQ(done_pages(*reloaded), 3U) << "the pages reload as they were before recognition";
  EXPECT_EQ(*reloaded, recognised);
  EXPECT_EQ(read_job_file(batch_data_root(*service_.context->settings), kUser, kApiBase), recognised);
}

}  // namespace
}  // namespace tavn
