// SPDX-License-Identifier: Apache-2.0
// tavn-tip-sim run as a child process, typing through the registered TavnTip into the service on
// generated zh packs in a temporary runtime folder: the document lines it prints after each key,
// and what the service received.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "engine_mgr/engine_ops_fixture.h"
#include "ipc/pipe_name.h"
#include "ipc_client/ipc_client.h"
#include "program_output/program_output.h"
#include "request_relay.h"
#include "scoped_environment.h"
#include "scripted_pages/test_service_context.h"
#include "served_pipe/served_pipe.h"
#include "sim/document_line.h"
#include "term_host/service_child.h"

namespace tavn {
namespace {

using namespace std::chrono_literals;

const std::string kUnderline = "  [composing: solid underline, COLOR_WINDOWTEXT]";

class QuietPoster final : public UiPoster {
 public:
  bool post(std::uint32_t, std::uintptr_t, std::intptr_t) override { return true; }
};

struct SimRun {
  int code = -1;
  std::vector<std::string> lines;  // standard output
  std::vector<std::string> notes;  // "tavn-tip-sim: ..." on standard error
};

SimRun run_sim(const std::vector<std::string>& arguments) {
  testdata::ProgramOutput output = testdata::run_program(TAVN_TIP_SIM, arguments);
  SimRun run;
  run.code = output.code;
  for (std::string& line : output.lines) {
    (line.starts_with("tavn-tip-sim: ") ? run.notes : run.lines).push_back(std::move(line));
  }
  return run;
}

std::string read_text(const std::filesystem::path& file) {
  std::ifstream in(file);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The text of a document line before its caret.
std::string before_caret(const std::string& line) { return line.substr(0, line.find('|')); }
// A line without the candidates printed after the document.
std::string document_of(const std::string& line) { return line.substr(0, line.find("  candidates:")); }

std::string utf8_of(const Utf16Text& units) { return sim::utf8_of(std::u16string(units.begin(), units.end())); }

class TipSimProgramTest : public testdata::EngineOpsTest {
 protected:
  void SetUp() override {
    EngineOpsTest::SetUp();
    runtime_ = testdata::make_private_runtime_folder(dir_);
    pipe_ = pipe_socket_path(runtime_);
    std::filesystem::create_directories(dir_ / "xdg-data");
    env_.set("XDG_RUNTIME_DIR", runtime_.string());
    env_.set("XDG_DATA_HOME", (dir_ / "xdg-data").string());
    env_.set("TAVN_REGISTRY_DIR", (dir_ / "registry").string());
    env_.set("TAVN_DATA_DIR", (dir_ / "service-data").string());
    ship(language_pack(testdata::AssetLanguage::zh_v5, dir_ / "zh-assets", "1", true, testdata::nihao_words()));
    env_.set("TAVN_PACK_DIR", bundle().string());
    const SimRun registered = run_sim({"--register"});
    ASSERT_EQ(registered.code, 0) << testing::PrintToString(registered.lines);
  }
  void TearDown() override {
    relay_.stop();
    EXPECT_TRUE(server_.stop()) << "a server thread kept the context";
    context_.reset();
    EngineOpsTest::TearDown();
  }
  // The service in this process, its engine loaded, behind a relay at the program's socket.
  void serve_through_relay() {
    ASSERT_NE(loaded_zh(), nullptr);
    std::filesystem::create_directories(dir_ / "data");
    context_ = testdata::make_test_service_context(manager_, dir_ / "data", *log_, std::make_shared<QuietPoster>());
    const std::filesystem::path back = pipe_socket_path(testdata::make_private_runtime_folder(dir_ / "back"));
    ASSERT_TRUE(server_.start(back, context_));
    ASSERT_TRUE(relay_.start(pipe_, back));
  }
  std::string tip_log() const { return read_text(dir_ / "xdg-data" / "TavnType" / "logs" / "tip.log"); }

  tip::testing::ScopedEnvironment env_;
  std::filesystem::path runtime_;
  std::filesystem::path pipe_;
  std::shared_ptr<ServiceContext> context_;
  testdata::ServedPipe server_;
  testdata::RequestRelay relay_;
};

// Each letter composes underlined with its candidates, Space commits 你好, the service it
// started is gone.
void expect_nihao_typed(const SimRun& run, const std::filesystem::path& socket, const std::filesystem::path& log) {
  EXPECT_EQ(run.code, 0) << testing::PrintToString(run.lines);
  EXPECT_TRUE(run.notes.empty()) << "every key settled: " << testing::PrintToString(run.notes);
  ASSERT_EQ(run.lines.size(), 6u) << testing::PrintToString(run.lines);
  const std::string typed = "nihao";
  for (std::size_t key = 0; key < typed.size(); ++key) {
    // The composing text is the letters so far, its syllables marked apart.
    const std::regex composing("⟨([a-z']+)⟩\\|" + std::regex_replace(kUnderline, std::regex(R"([\[\]])"), R"(\$&)") +
                               "  candidates: \\[1\\..+");
    std::smatch match;
    ASSERT_TRUE(std::regex_match(run.lines[key], match, composing)) << run.lines[key];
    EXPECT_EQ(std::regex_replace(match[1].str(), std::regex("'"), ""), typed.substr(0, key + 1)) << run.lines[key];
  }
  EXPECT_EQ(run.lines.back(), "你好|");
  EXPECT_FALSE(IpcClient::connect(socket).has_value()) << "the service it started still serves";
  EXPECT_NE(read_text(log).find("服务进程退出"), std::string::npos);
}

// With --with-service the program starts tavn_service beside itself, types, and stops it.
TEST_F(TipSimProgramTest, WithServiceEachLetterComposesUnderlinedAndSpaceCommits) {
  const SimRun run = run_sim({"--with-service", "--keys", "nihao{space}"});
  expect_nihao_typed(run, pipe_, dir_ / "service-data" / "logs" / "service.log");
}

// Into a simulated Scintilla editor the lines are the same, and the commit is the editor's text:
// its caret moves over it.
TEST_F(TipSimProgramTest, IntoAScintillaEditorTheCommitLandsInTheEditor) {
  const SimRun run = run_sim({"--with-service", "--scintilla", "--keys", "nihao{space}{left}"});
  EXPECT_EQ(run.code, 0) << testing::PrintToString(run.lines);
  EXPECT_TRUE(run.notes.empty()) << "every key settled: " << testing::PrintToString(run.notes);
  ASSERT_EQ(run.lines.size(), 7u) << testing::PrintToString(run.lines);
  EXPECT_TRUE(run.lines[0].starts_with("⟨n⟩|" + kUnderline + "  candidates: [1.")) << run.lines[0];
  EXPECT_EQ(run.lines[5], "你好|");
  EXPECT_EQ(run.lines[6], "你|好");
}

// The same on the default packs tools/build-data made, as the README runs it.
TEST_F(TipSimProgramTest, OnTheDefaultPacksNihaoSpaceTypesNiHao) {
  if (!std::filesystem::exists(std::filesystem::path(TAVN_DEFAULT_PACK_DIR) / "zh.imp")) {
    GTEST_SKIP() << "no default packs in " << TAVN_DEFAULT_PACK_DIR << ": run tools/build-data";
  }
  env_.set("TAVN_PACK_DIR", TAVN_DEFAULT_PACK_DIR);
  const SimRun run = run_sim({"--with-service", "--keys", "nihao{space}"});
  expect_nihao_typed(run, pipe_, dir_ / "service-data" / "logs" / "service.log");
}

// Each document gets only what its own keys made: the composition left behind stays where it was,
// and every commit the service was told of was read back from the document it went into.
TEST_F(TipSimProgramTest, TwoDocumentsKeepTheirOwnTextAndEachCommitNamesItsDocument) {
  serve_through_relay();
  const SimRun run = run_sim({"--keys", "ni{doc:2}hao{space}{doc:1}"});
  EXPECT_EQ(run.code, 0) << testing::PrintToString(run.lines);
  // n, i, the focus on 2, h, a, o, space, the focus back on 1.
  ASSERT_EQ(run.lines.size(), 8u) << testing::PrintToString(run.lines);
  const std::string left_behind = document_of(run.lines[1]);
  const std::string& committed = run.lines[6];
  EXPECT_EQ(run.lines[2], "|") << "document 2 starts empty, and shows no list of document 1";
  EXPECT_EQ(run.lines[7], left_behind) << "document 1 as the focus left it, its list gone";
  EXPECT_EQ(before_caret(committed), "好") << committed;
  EXPECT_EQ(committed.find("ni"), std::string::npos) << committed;

  const std::vector<Request> received = relay_.requests();
  std::size_t commits = 0;
  for (const Request& request : received) {
    const auto* applied = std::get_if<request::CommitApplied>(&request);
    if (applied == nullptr || !applied->applied) continue;
    ++commits;
    const std::string inserted = utf8_of(applied->applied->inserted_utf16);
    ASSERT_TRUE(applied->host_utf16.has_value()) << inserted;
    // The text before the caret it reports is the document's that shows the commit.
    EXPECT_EQ(utf8_of(*applied->host_utf16), before_caret(committed)) << inserted;
    EXPECT_EQ(left_behind.find(inserted), std::string::npos) << inserted;
  }
  EXPECT_EQ(commits, 1u) << received.size() << " requests";
}

// Without --with-service and nobody serving, TavnTip starts tavn_service itself, once; keys typed
// before it listens reach the application, a later one is answered, and the service keeps running.
TEST_F(TipSimProgramTest, WithoutItTavnTipStartsTheServiceOnceAndALaterKeyIsAnswered) {
  const SimRun run = run_sim({"--settle-ms", "300", "--keys", "nnnnnnnnnnnn"});
  EXPECT_EQ(run.code, 0) << testing::PrintToString(run.lines);
  ASSERT_EQ(run.lines.size(), 12u) << testing::PrintToString(run.lines);
  std::size_t passed = 0;
  while (passed < run.lines.size() && run.lines[passed] == std::string(passed + 1, 'n') + "|") ++passed;
  ASSERT_LT(passed, run.lines.size()) << "no key was answered: " << testing::PrintToString(run.lines);
  // From the first answered key on, the letters compose after what reached the application.
  for (std::size_t key = passed; key < run.lines.size(); ++key) {
    EXPECT_TRUE(run.lines[key].starts_with(std::string(passed, 'n') + "⟨")) << run.lines[key];
  }

  const std::string log = tip_log();
  const std::regex launched("已拉起服务进程 pid=([0-9]+)");
  const auto first = std::sregex_iterator(log.begin(), log.end(), launched);
  ASSERT_EQ(std::distance(first, std::sregex_iterator()), 1) << log;
  const std::filesystem::path process = "/proc/" + (*first)[1].str();
  ASSERT_TRUE(IpcClient::connect(pipe_).has_value()) << "the service TavnTip started is gone";
  ASSERT_TRUE(ask_service_shutdown(pipe_).has_value());
  for (int waited = 0; waited < 500 && std::filesystem::exists(process); ++waited) std::this_thread::sleep_for(10ms);
  EXPECT_FALSE(IpcClient::connect(pipe_).has_value());
}

}  // namespace
}  // namespace tavn
