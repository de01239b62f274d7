// SPDX-License-Identifier: Apache-2.0
// tavn-batch-ocr, the developer's batch run, on the three-page sample PDF: every page Done, the job
// file readable for this user, and the text as the window copies it.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "../offline/standin_kit_fixture.h"
#include "ocr/batch/job_file.h"
#include "pdf_writer/pdf_writer.h"

namespace tavn {
namespace {

namespace fs = std::filesystem;

// SetUp lays out a package with a model file and writes the sample PDF; run() then starts the real
// tool on them as a process of its own. What the tests know of the run comes from its output, its
// exit status and the job file.
class BatchOcrToolTest : public testdata::StandinKitTest {
 protected:
  void SetUp() override {
    StandinKitTest::SetUp();
    // The tool inherits this variable, so it and the test use one configuration folder, and that
    // of the real user is left alone.
    config_.emplace("XDG_CONFIG_HOME", (dir_ / "config").c_str());
    package_ = dir_ / "package";
    fs::create_directories(package_ / "data" / "ocr-data" / "mon_i");
    // An empty file is enough here: what counts for these tests is that it exists, and the last
    // one removes it.
    testdata::write_file(package_ / "data" / "ocr-data" / "mon_i" / "ocr_mw_model.tvn", "");
    sample_ = dir_ / "sample.pdf";
    testdata::write_file(sample_, pdf_writer::write_pdf(pdf_writer::sample_document()));
  }

  // Standard output of the tool, and its exit status.
  std::pair<std::string, int> run(const std::string& arguments) {
    // The arguments go into the shell command as they are, so a caller has to quote its own paths.
    const std::string command = std::string("'") + TAVN_BATCH_OCR + "' --install '" + install_.string() +
                                "' --package '" + package_.string() + "' --data '" + (dir_ / "run").string() +
                                "' " + arguments + " 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    std::string out;
    char buffer[4096];
    // The output is read to its end before pclose, so a tool that writes more than the pipe holds
    // is not left waiting.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    const int status = ::pclose(pipe);
    // -1 stands for a tool that did not exit by itself, for example one ended by a signal.
    return {out, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
  }

  // Optional because its value is built from dir_ in SetUp, not when the fixture is constructed.
  std::optional<testdata::ScopedEnv> config_;
  fs::path package_;
  fs::path sample_;
};

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\n', at);
    // Without a further line feed end is npos, and the huge length makes substr take the rest. A
    // closing line feed adds no empty line: "a\nb\n" gives two.
    lines.push_back(text.substr(at, end - at));
    at = end == std::string::npos ? text.size() : end + 1;
  }
  return lines;
}

TEST_F(BatchOcrToolTest, RecognisesEveryPageOfTheSampleAndKeepsTheJob) {
  const auto [out, status] = run("--language mvf --user-id 3 --dump-job '" + sample_.string() + "'");
  ASSERT_EQ(status, 0) << out;
  const std::vector<std::string> lines = lines_of(out);
  // Three page lines, the job file, "text:", three page texts with an empty line between each two,
  // and the dumped job: 3 + 1 + 1 + 5 + 1.
  ASSERT_EQ(lines.size(), 11u) << out;
  const fs::path file = job_file_path(dir_ / "run", 3, "https://api.tavntype.invalid");
  const std::optional<Job> job = read_job_file(dir_ / "run", 3, "https://api.tavntype.invalid");
  ASSERT_TRUE(job) << "readable with this user's key: " << file;
  ASSERT_EQ(job->pages.size(), 3u);
  std::string joined;
  for (std::size_t i = 0; i < 3; ++i) {
    const Page& page = job->pages[i];
    EXPECT_EQ(page.state, PageState::Done);
    EXPECT_EQ(page.input.label, "sample.pdf · " + std::to_string(i + 1));
    // The third sample page lies on its side, so its width and height are swapped.
    EXPECT_TRUE(page.text.starts_with(i == 2 ? "mw 3508x2481 " : "mw 2481x3508 ")) << page.text;
    EXPECT_EQ(lines[i], std::to_string(i + 1) + " sample.pdf · " + std::to_string(i + 1) + " Done " + page.text);
    joined += (i > 0 ? "\n\n" : "") + page.text;
  }
  EXPECT_EQ(lines[3], "job file: " + file.string());
  EXPECT_EQ(lines[4], "text:");
  // The 6 skips "text:" and its line feed; the one byte more takes in the line feed that closes
  // the text.
  EXPECT_EQ(out.substr(out.find("text:\n") + 6, joined.size() + 1), joined + "\n");
  EXPECT_EQ(lines.back(), job_file_text(*job)) << "the job as stored, decrypted";
}

TEST_F(BatchOcrToolTest, AMissingModelIsTheWindowsNotice) {
  fs::remove(package_ / "data" / "ocr-data" / "mon_i" / "ocr_mw_model.tvn");
  const auto [out, status] = run("'" + sample_.string() + "'");
  EXPECT_EQ(status, 1);
  // The page was listed but never read, so it is shown as Queued, not as Failed.
  EXPECT_NE(out.find("1 sample.pdf · 1 Queued"), std::string::npos) << out;
}

}  // namespace
}  // namespace tavn
