// SPDX-License-Identifier: Apache-2.0
// The real run of the page-rendering road: tavn_settings --render-page run as a child against
// tavn-fake-api over loopback TLS, drawing the sync page from its own jobs and the account page
// from the login a sign-in stored.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../control/fake_api_fixture.h"
#include "font_fixture/font_fixture.h"
#include "gfx/png.h"
#include "program_folders.h"
#include "program_output/program_output.h"

namespace tavn::settings_shell {
namespace {

// Renders the sync and account pages at eight looks, each twice in a child process: once against
// the fake API and once with an empty API address. The fixture's set-up gives the server its
// answers, render() passes folders and address to the child through its environment, and picture()
// reads back what the child wrote. Live and sample pictures must differ, which shows that the
// drawn data came from the requests. The server's request log grows across all runs, so a run's
// own requests are cut out by the log's length before it started.
const std::string kProgram = TAVN_SETTINGS;

class LiveRenderTest : public settings_control::testing::FakeApiTest {
 protected:
  // The base set-up runs before anything here uses api(). The answers are registered before a test
  // body starts a child, so no run can reach the server ahead of them.
  void SetUp() override {
    FakeApiTest::SetUp();
    testdata::install_every_debian_font(fonts_);
    // The canned answers of a signed-in account with two devices and one backup.
    api().canned("POST", "/api/v1/account/sms/send", R"({"ttlSeconds":300,"resendAfter":60})");
    api().canned("POST", "/api/v1/account/sms/verify", R"({"token":"tok","user":{"phoneMasked":"138****8000"}})");
    api().canned("GET", "/api/v1/account/profile", R"({"user":{"phoneMasked":"138****8000"}})");
    api().canned("GET", "/api/v1/sync/health",
                 R"({"devices":true,"clip":true,"phrases_v2":true,"lexicon":true,"ws":true})");
    // Three entries are listed, but the third is marked revoked and has neither platform nor
    // last-seen time, so the page's job also meets an item with those fields absent.
    api().canned("GET", "/api/v1/devices",
                 R"({"items":[{"device_id":"d1","platform":"windows","name":"Study PC","last_seen_at":"2026-12-30T08:15:00Z","current":true},)"
                 R"({"device_id":"d2","platform":"android","name":"Phone","last_seen_at":"2026-12-31T21:40:00Z"},)"
                 R"({"device_id":"d3","name":"Old tablet","revoked":true}]})");
    // This time has half a second and a +08:00 offset, while the device times are whole seconds in
    // UTC. It names the instant 00:00:00.5 UTC of the same day.
    api().canned("GET", "/api/v1/backup",
                 R"({"items":[{"lang":"mvf","sha256":"ab","deviceId":"d1","createdAt":"2026-12-30T08:00:00.5+08:00","sizeBytes":20480}]})");
  }

  // The picture of one run, and the run's exit code and lines.
  testdata::ProgramOutput render(const std::vector<std::string>& args, bool live) {
    // These strings become arguments of /usr/bin/env, which takes the leading NAME=value words as
    // variables and the first word without an equals sign as the program. The order must stay:
    // variables, then the program, then its own arguments. The child inherits the rest of this
    // process's environment.
    std::vector<std::string> environment = {
        "TAVN_DATA_DIR=" + (dir_ / "data").string(),
        "XDG_CONFIG_HOME=" + (dir_ / "config").string(),
        "XDG_RUNTIME_DIR=" + testdata::test_runtime_folder().string(),
        "TAVN_EXTRA_CA_FILE=" + (dir_ / "ca.pem").string(),
        "TAVN_FONTS_DIR=" + fonts_.installation_dir().string(),
        "TAVN_SYSTEM_FONTS_DIR=" + fonts_.system_dir().string(),
        "TAVN_RENDER_HEIGHT=default",
        "LC_ALL=C.UTF-8",
        std::string("TAVN_RENDER_API_BASE=") + (live ? api().base_url() : ""),
    };
    environment.push_back(kProgram);
    environment.insert(environment.end(), args.begin(), args.end());
    return testdata::run_program("/usr/bin/env", environment);
  }

  testdata::FontFolders fonts_;
};

// Reads the whole file into memory and decodes it. A file that cannot be opened comes back as a 1
// by 1 picture, which for a live picture then fails the width check of 1000 or 1500. Bytes that do
// not decode record a failure naming the path and give the same tiny picture, so the caller always
// has something to compare.
Pixmap picture(const std::filesystem::path& path) {
  std::vector<std::uint8_t> bytes;
  {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return *Pixmap::create(1, 1);
    // The character is kept as an int until it has been compared with EOF; narrowed earlier, a
    // 0xFF byte of the picture could be taken for the end of the file.
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) bytes.push_back(static_cast<std::uint8_t>(c));
    std::fclose(file);
  }
  auto decoded = decode_png(bytes);
  EXPECT_TRUE(decoded.has_value()) << path;
  return decoded ? std::move(*decoded) : *Pixmap::create(1, 1);
}

// Sizes are compared first, so the loops below never ask b for a pixel outside its bounds.
bool same_pixels(const Pixmap& a, const Pixmap& b) {
  if (a.width() != b.width() || a.height() != b.height()) return false;
  for (std::uint32_t y = 0; y < a.height(); ++y) {
    for (std::uint32_t x = 0; x < a.width(); ++x) {
      if (!(a.pixel(x, y) == b.pixel(x, y))) return false;
    }
  }
  return true;
}

TEST_F(LiveRenderTest, TheSyncAndAccountPagesAreDrawnFromTheirJobsAtEveryLook) {
  // The sign-in's stored login, as the verify answer above gives it.
  api().sign_in("tok", "138****8000");
  struct Look {
    const char* dpi;
    bool dark;
    const char* language;
  };
  // Two scales, two brightnesses and two languages make eight combinations, and each appears
  // exactly once.
  const Look looks[] = {{"96", false, "zh"}, {"144", true, "en"}, {"96", true, "en"}, {"144", false, "zh"},
                        {"96", false, "en"}, {"144", true, "zh"}, {"96", true, "zh"}, {"144", false, "en"}};
  std::size_t device_requests = 0;
  for (const std::string page : {"sync", "account"}) {
    for (const Look& look : looks) {
      // The first look of the sync page is named "sync-96-light-zh". The name keeps the files of
      // all sixteen live runs apart in one folder and tells the trace which run failed.
      const std::string name = page + "-" + look.dpi + (look.dark ? "-dark-" : "-light-") + look.language;
      SCOPED_TRACE(name);
      std::vector<std::string> args = {"--render-page", page, "--dpi", look.dpi, "--ui-language", look.language};
      if (look.dark) args.push_back("--dark");
      const std::filesystem::path live = dir_ / (name + ".png");
      const std::filesystem::path sample = dir_ / (name + "-sample.png");
      std::vector<std::string> live_args = args;
      live_args.insert(live_args.end(), {"--out", live.string()});
      std::vector<std::string> sample_args = args;
      sample_args.insert(sample_args.end(), {"--out", sample.string()});

      // The log's length before the run marks where this run's requests begin. The slice is taken
      // before the sample run starts, so that run cannot add to it.
      const std::size_t before = api().request_lines().size();
      const testdata::ProgramOutput drawn = render(live_args, true);
      ASSERT_EQ(drawn.code, 0) << (drawn.lines.empty() ? "" : drawn.lines.back());
      EXPECT_EQ(drawn.lines, std::vector<std::string>{"✓ " + live.string()});
      const std::vector<std::string> lines = api().request_lines();
      std::vector<std::string> asked(lines.begin() + static_cast<std::ptrdiff_t>(before), lines.end());
      // The backup list is asked beside the devices, in whichever order the jobs reach the server.
      std::ranges::sort(asked);
      // The exact requests are pinned for the sync page alone. Those of the account page are held
      // to the bearer token by the last loop.
      if (page == "sync") {
        EXPECT_EQ(asked,
                  (std::vector<std::string>{"GET /api/v1/backup", "GET /api/v1/devices", "GET /api/v1/sync/health"}));
        // Adds all three requests of the run, not just the one for devices, so eight looks give 8
        // * 3 = 24.
        device_requests += asked.size();
      }
      ASSERT_EQ(render(sample_args, false).code, 0);
      const Pixmap from_jobs = picture(live);
      const Pixmap from_samples = picture(sample);
      // The page is 1000 pixels wide at 96 dpi; at 144 dpi that becomes 1000 * 144 / 96 = 1500.
      const std::uint32_t width = std::string_view(look.dpi) == "96" ? 1000 : 1500;
      EXPECT_EQ(from_jobs.width(), width);
      // The devices and the masked phone are not in the samples.
      EXPECT_FALSE(same_pixels(from_jobs, from_samples));
#ifdef TAVN_SETTINGS_PAGES_DIR
      // When the build names a folder, the live pictures are kept there after the temporary
      // folder's use. Overwriting is asked for because copy_file otherwise fails on a picture left
      // by an earlier run.
      std::filesystem::create_directories(TAVN_SETTINGS_PAGES_DIR);
      std::filesystem::copy_file(live, std::filesystem::path(TAVN_SETTINGS_PAGES_DIR) / ("live-" + name + ".png"),
                                 std::filesystem::copy_options::overwrite_existing);
#endif
    }
  }
  // Eight pictures of the sync page, each asking health, devices and the backup list once.
  EXPECT_EQ(device_requests, 24U);
  // Goes through the whole log after both pages are done, so a single request sent without the
  // stored login's token fails the test.
  for (const testdata::LoopbackRequest& request : api().requests()) {
    EXPECT_EQ(request.header("authorization"), "Bearer tok");
  }
}

}  // namespace
}  // namespace tavn::settings_shell
