// SPDX-License-Identifier: Apache-2.0
// tavn-term run as a child process against the socket server on generated zh and mvf packs in a
// temporary runtime folder: what it leaves in its document after the keys it was given.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <iterator>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "../engine_mgr/engine_ops_fixture.h"
#include "ipc/message_codecs.h"
#include "ipc/pipe_name.h"
#include "ipc_client/ipc_client.h"
#include "program_output/program_output.h"
#include "scripted_pages/test_service_context.h"
#include "served_pipe/served_pipe.h"
#include "server/server.h"

namespace tavn {
namespace {

using namespace std::chrono_literals;

class QuietPoster final : public UiPoster {
 public:
  bool post(std::uint32_t, std::uintptr_t, std::intptr_t) override { return true; }
};

struct TermRun {
  int code = -1;
  std::vector<std::string> lines;
  // The document of the last line, before its caret mark.
  std::string document() const {
    if (lines.empty()) return "";
    return lines.back().substr(0, lines.back().find('|'));
  }
  // The composition the last line shows, if any.
  std::string composing() const {
    if (lines.empty()) return "";
    const std::string& line = lines.back();
    const std::size_t open = line.find("‹");
    if (open == std::string::npos) return "";
    const std::size_t start = open + std::string_view("‹").size();
    return line.substr(start, line.find("›", start) - start);
  }
};

// The host's standard output and error, line by line, and its exit code.
TermRun run_term(const std::vector<std::string>& arguments) {
  testdata::ProgramOutput output = testdata::run_program(TAVN_TERM, arguments);
  TermRun run;
  run.code = output.code;
  run.lines = std::move(output.lines);
  return run;
}

class TermHostTest : public testdata::EngineOpsTest {
 protected:
  void SetUp() override {
    EngineOpsTest::SetUp();
    runtime_ = testdata::make_private_runtime_folder(dir_);
    // The host finds the socket in its runtime folder by the server's own name.
    ASSERT_EQ(setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1), 0);
    pipe_ = pipe_socket_path(runtime_);
  }
  // The engines loaded before the host comes unless asked not to.
  void serve(bool preload = true) {
    ship(language_pack(testdata::AssetLanguage::zh_v5, dir_ / "zh-assets", "1", true, testdata::nihao_words()));
    install_folder(testdata::AssetLanguage::mvf);
    if (preload) {
      ASSERT_NE(loaded(Language::Zh), nullptr);
      ASSERT_NE(loaded(Language::Mvf), nullptr);
    } else {
      manager_ = make_manager();
    }
    std::filesystem::create_directories(dir_ / "data");
    context_ = testdata::make_test_service_context(manager_, dir_ / "data", *log_, std::make_shared<QuietPoster>());
    ASSERT_TRUE(server_.start(pipe_, context_));
  }
  void TearDown() override {
    EXPECT_TRUE(server_.stop()) << "a server thread kept the context";
    context_.reset();
    unsetenv("XDG_RUNTIME_DIR");
    EngineOpsTest::TearDown();
  }

  std::filesystem::path runtime_;
  std::filesystem::path pipe_;
  std::shared_ptr<ServiceContext> context_;
  testdata::ServedPipe server_;
};

TEST_F(TermHostTest, WithoutAServerItSaysSoAndExitsOne) {
  const TermRun run = run_term({"--keys", "nihao"});
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(run.lines, std::vector<std::string>{"no Tavn Type service at " + pipe_.string()});
}

TEST_F(TermHostTest, KeysTypedThroughTheSocketLeaveTheirTextInTheDocument) {
  serve();
  struct Case {
    std::vector<std::string> arguments;
    std::string document;
    std::string composing = "";
  };
  const Case cases[] = {
      {{"--keys", "nihao{space}"}, "你好"},
      // A Shift tap asks for latin; the host switches its profile and the letters reach the document.
      {{"--keys", "{shift}abc"}, "abc"},
      {{"--keys", "nihao{space}{shift}ok{bs}"}, "你好o"},
      // Down takes the focus to the rows, a digit picks one: 你 becomes a segment before hao.
      {{"--keys", "nihao{down}2"}, "", "你hao"},
      // Backspace takes the segment back.
      {{"--keys", "nihao2{bs}"}, "", "ni'hao"},
      {{"--lang", "mvf", "--keys", "mongGol{space}"}, "\xE1\xA0\xAE\xE1\xA0\xA3\xE1\xA0\xA9\xE1\xA0\xAD\xE1\xA0\xA3\xE1\xA0\xAF"},
  };
  for (const Case& c : cases) {
    const TermRun run = run_term(c.arguments);
    EXPECT_EQ(run.code, 0) << testing::PrintToString(run.lines);
    EXPECT_EQ(run.document(), c.document) << testing::PrintToString(run.lines);
    EXPECT_EQ(run.composing(), c.composing) << testing::PrintToString(run.lines);
  }
}

// Keys typed while the engine still loads come back when it is ready; the host waits for that
// replay after its last key instead of leaving with the pinyin uncommitted.
TEST_F(TermHostTest, KeysTypedBeforeTheEngineIsLoadedAreCommittedOnceItIs) {
  serve(false);
  const TermRun run = run_term({"--keys", "nihao{space}"});
  EXPECT_EQ(run.code, 0) << testing::PrintToString(run.lines);
  EXPECT_EQ(run.document(), "你好") << testing::PrintToString(run.lines);
  EXPECT_EQ(run.composing(), "") << testing::PrintToString(run.lines);
}

// With --with-service and nobody on the socket, the host starts tavn_service beside itself over the
// data and pack folders of the environment, and stops it when it ends: the words are learned.
TEST_F(TermHostTest, WithServiceStartsTheServiceWhenNoneAnswersAndStopsItAtTheEnd) {
  ship(language_pack(testdata::AssetLanguage::zh_v5, dir_ / "zh-assets", "1", true, testdata::nihao_words()));
  const std::filesystem::path data = dir_ / "service-data";
  ASSERT_EQ(setenv("TAVN_DATA_DIR", data.c_str(), 1), 0);
  ASSERT_EQ(setenv("TAVN_PACK_DIR", bundle().c_str(), 1), 0);
  const TermRun run = run_term({"--with-service", "--keys", "nihao{space}"});
  unsetenv("TAVN_DATA_DIR");
  unsetenv("TAVN_PACK_DIR");
  EXPECT_EQ(run.code, 0) << testing::PrintToString(run.lines);
  EXPECT_EQ(run.document(), "你好") << testing::PrintToString(run.lines);
  // None of the service's log lines reach the host's output.
  for (const std::string& line : run.lines) EXPECT_FALSE(line.starts_with("[")) << line;
  EXPECT_FALSE(IpcClient::connect(pipe_).has_value());
  std::ifstream log(data / "logs" / "service.log");
  const std::string text((std::istreambuf_iterator<char>(log)), {});
  EXPECT_NE(text.find("INFO  服务进程退出"), std::string::npos) << text;
  std::ifstream model(data / "packs" / ".user" / "zh_user.json");
  const std::string learned((std::istreambuf_iterator<char>(model)), {});
  EXPECT_NE(learned.find("你好"), std::string::npos) << learned;
}

TEST_F(TermHostTest, WithServiceTypesIntoARunningServiceAndLeavesItRunning) {
  serve();
  ASSERT_EQ(setenv("TAVN_INSTALL_DIR", (dir_ / "nothing-installed").c_str(), 1), 0);
  const TermRun run = run_term({"--with-service", "--keys", "nihao{space}"});
  EXPECT_EQ(run.code, 0) << testing::PrintToString(run.lines);
  EXPECT_EQ(run.document(), "你好");
  EXPECT_TRUE(IpcClient::connect(pipe_).has_value());
  // Nobody serving and no program to start: said so, exit 1.
  EXPECT_TRUE(server_.stop());
  const TermRun failed = run_term({"--with-service", "--keys", "nihao"});
  unsetenv("TAVN_INSTALL_DIR");
  EXPECT_EQ(failed.code, 1);
  ASSERT_EQ(failed.lines.size(), 1u) << testing::PrintToString(failed.lines);
  EXPECT_TRUE(failed.lines[0].starts_with("tavn-term: " + (dir_ / "nothing-installed" / "tavn_service").string() + ": "))
      << failed.lines[0];
}

// The frames.tsv lines of a window class.
std::vector<std::string> frame_lines_of(const std::filesystem::path& dir, const std::string& window_class) {
  std::ifstream index(dir / "frames.tsv");
  std::vector<std::string> found;
  for (std::string line; std::getline(index, line);) {
    if (line.find("\t" + window_class + "\t") != std::string::npos) found.push_back(line);
  }
  return found;
}

// The frames that show something new: a frame presented again the same, in the same place (a
// repaint the UI thread got twice under load, also across the window being shown: the first
// paint comes while it is still hidden), is one picture.
std::vector<std::string> distinct_frames(const std::filesystem::path& dir, const std::vector<std::string>& lines) {
  const auto bytes_of = [&](const std::string& line) {
    const std::string index = line.substr(0, line.find('\t'));
    const std::string rest = line.substr(line.find('\t') + 1);
    const std::string window_class = rest.substr(0, rest.find('\t'));
    std::ifstream picture(dir / (index + "-" + window_class + ".png"), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(picture), {});
  };
  std::vector<std::string> distinct;
  std::string last_place;
  std::string last_bytes;
  for (const std::string& line : lines) {
    // The place without the last column, whether the window was shown.
    const std::string place = line.substr(line.find('\t'), line.rfind('\t') - line.find('\t'));
    std::string bytes = bytes_of(line);
    if (!distinct.empty() && place == last_place && bytes == last_bytes) continue;
    distinct.push_back(line);
    last_place = place;
    last_bytes = std::move(bytes);
  }
  return distinct;
}

std::size_t pictures_in(const std::filesystem::path& dir) {
  std::size_t pictures = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) pictures += entry.path().extension() == ".png";
  return pictures;
}

// --frames starts a service of its own that records its windows into the folder: one picture of
// the candidate window for each key, the frames of an earlier run gone, the count said at the end.
TEST_F(TermHostTest, FramesRecordsACandidateWindowPictureForEachKeyAndCountsThem) {
  ship(language_pack(testdata::AssetLanguage::zh_v5, dir_ / "zh-assets", "1", true, testdata::nihao_words()));
  ASSERT_EQ(setenv("TAVN_DATA_DIR", (dir_ / "service-data").c_str(), 1), 0);
  ASSERT_EQ(setenv("TAVN_PACK_DIR", bundle().c_str(), 1), 0);
  const std::filesystem::path frames = dir_ / "frames";
  std::filesystem::create_directories(frames);
  std::ofstream(frames / "000031-TavnTypeCandidateWindow.png") << "an earlier run's";
  std::ofstream(frames / "frames.tsv") << "000031\tTavnTypeCandidateWindow\t0\t0\t9\t9\t255\t1\n";
  std::ofstream(frames / "notes.txt") << "kept";
  const TermRun run = run_term({"--frames", frames.string(), "--keys", "nihao"});
  unsetenv("TAVN_DATA_DIR");
  unsetenv("TAVN_PACK_DIR");
  EXPECT_EQ(run.code, 0) << testing::PrintToString(run.lines);
  ASSERT_GE(run.lines.size(), 2u) << testing::PrintToString(run.lines);
  EXPECT_EQ(run.lines.back(), "frames: " + frames.string() + " (" + std::to_string(pictures_in(frames)) + " files)");
  // The typed line comes before it, as without --frames.
  EXPECT_NE(run.lines[run.lines.size() - 2].find("‹ni'hao›"), std::string::npos) << testing::PrintToString(run.lines);
  const std::vector<std::string> candidate_frames =
      distinct_frames(frames, frame_lines_of(frames, "TavnTypeCandidateWindow"));
  EXPECT_EQ(candidate_frames.size(), 5u)
      << testing::PrintToString(candidate_frames) << testing::PrintToString(run.lines);
  EXPECT_FALSE(std::filesystem::exists(frames / "000031-TavnTypeCandidateWindow.png"));
  EXPECT_TRUE(std::filesystem::exists(frames / "notes.txt"));
  // The service it started is gone.
  EXPECT_FALSE(IpcClient::connect(pipe_).has_value());
}

// With the headless screen's pointer over its corner the status bar widens while the keys are
// typed: the collapsed bar first, then the cross-fade, each frame at least as wide as the one
// before, up to the full bar.
TEST_F(TermHostTest, FramesRecordTheStatusBarCollapsedThenWidening) {
  ship(language_pack(testdata::AssetLanguage::zh_v5, dir_ / "zh-assets", "1", true, testdata::nihao_words()));
  ASSERT_EQ(setenv("TAVN_DATA_DIR", (dir_ / "service-data").c_str(), 1), 0);
  ASSERT_EQ(setenv("TAVN_PACK_DIR", bundle().c_str(), 1), 0);
  ASSERT_EQ(setenv("TAVN_POINTER", "1900,1000", 1), 0);
  const std::filesystem::path frames = dir_ / "frames";
  const TermRun run = run_term({"--frames", frames.string(), "--keys", "nihao{space}nihao{space}nihao"});
  unsetenv("TAVN_DATA_DIR");
  unsetenv("TAVN_PACK_DIR");
  unsetenv("TAVN_POINTER");
  EXPECT_EQ(run.code, 0) << testing::PrintToString(run.lines);
  std::vector<int> widths;
  for (const std::string& line : frame_lines_of(frames, "TavnTypeStatusBar")) {
    std::istringstream fields(line);
    std::string index, window_class;
    int x = 0, y = 0, w = 0;
    fields >> index >> window_class >> x >> y >> w;
    widths.push_back(w);
  }
  ASSERT_GE(widths.size(), 3u) << testing::PrintToString(widths);
  EXPECT_TRUE(std::is_sorted(widths.begin(), widths.end())) << testing::PrintToString(widths);
  EXPECT_LT(widths.front(), widths[1]) << "collapsed, then wider";
  const std::set<int> distinct(widths.begin(), widths.end());
  EXPECT_GE(distinct.size(), 3u) << "collapsed, between and wide: " << testing::PrintToString(widths);
}

TEST_F(TermHostTest, FramesRefusesAFolderItCannotMakeAServiceAlreadyRunningAndAMissingFolder) {
  std::ofstream(dir_ / "a-file") << "not a folder";
  const std::string under_file = (dir_ / "a-file" / "frames").string();
  const TermRun unmade = run_term({"--frames", under_file, "--keys", "nihao"});
  EXPECT_EQ(unmade.code, 1);
  EXPECT_EQ(unmade.lines, std::vector<std::string>{"tavn-term: cannot make the frames folder " + under_file +
                                                   ": Not a directory"});

  // A service already serving would record nothing of this run; the folder is left as it was.
  serve();
  const std::filesystem::path frames = dir_ / "frames";
  std::filesystem::create_directories(frames);
  std::ofstream(frames / "000001-TavnTypeCandidateWindow.png") << "an earlier run's";
  const TermRun running = run_term({"--frames", frames.string(), "--keys", "nihao"});
  EXPECT_EQ(running.code, 1);
  EXPECT_EQ(running.lines, std::vector<std::string>{"tavn-term: --frames needs a service of its own, and one already "
                                                    "answers on " + pipe_.string()});
  EXPECT_TRUE(std::filesystem::exists(frames / "000001-TavnTypeCandidateWindow.png"));

  for (const std::vector<std::string>& arguments : {std::vector<std::string>{"--keys", "nihao", "--frames"},
                                                    std::vector<std::string>{"--frames", "", "--keys", "nihao"}}) {
    const TermRun usage = run_term(arguments);
    EXPECT_EQ(usage.code, 2) << testing::PrintToString(arguments);
    ASSERT_FALSE(usage.lines.empty());
    EXPECT_TRUE(usage.lines[0].starts_with("usage: tavn-term ")) << usage.lines[0];
  }
}

// The program with only one of its streams kept: its standard output, or its standard error.
TermRun run_term_stream(const std::vector<std::string>& arguments, bool standard_output) {
  std::vector<std::string> shell = {"-c", standard_output ? "exec \"$0\" \"$@\" 2>/dev/null" : "exec \"$0\" \"$@\" >/dev/null",
                                    TAVN_TERM};
  shell.insert(shell.end(), arguments.begin(), arguments.end());
  testdata::ProgramOutput output = testdata::run_program("/bin/sh", shell);
  return TermRun{output.code, std::move(output.lines)};
}

TEST_F(TermHostTest, ControlPrintsTheServicesReplyAsOneLineOfJson) {
  const std::string status = R"({"a":"Status"})";
  // Nobody serving: said on standard error, exit 1.
  const TermRun alone = run_term_stream({"--control", status}, false);
  EXPECT_EQ(alone.code, 1);
  EXPECT_EQ(alone.lines, std::vector<std::string>{"tavn-term: no Tavn Type service at " + pipe_.string()});

  serve(false);
  const TermRun run = run_term_stream({"--control", status}, true);
  EXPECT_EQ(run.code, 0);
  ASSERT_EQ(run.lines.size(), 1u) << testing::PrintToString(run.lines);
  auto reply = decode_response(run.lines[0]);
  ASSERT_TRUE(reply.has_value()) << run.lines[0];
  const auto* ack = std::get_if<response::ControlAck>(&*reply);
  ASSERT_NE(ack, nullptr) << run.lines[0];
  EXPECT_TRUE(ack->ok);
  ASSERT_TRUE(ack->status.has_value());
  // The control connection itself is counted.
  EXPECT_GE(ack->status->connections, 1u);
  std::string again;
  encode_response(*reply, again);
  EXPECT_EQ(again, run.lines[0]);
}

TEST_F(TermHostTest, WatchOfflineSaysWhenNoServiceAnswersAndWhenNoDownloadRuns) {
  const TermRun alone = run_term_stream({"--watch-offline"}, false);
  EXPECT_EQ(alone.code, 1);
  EXPECT_EQ(alone.lines, std::vector<std::string>{"tavn-term: no Tavn Type service at " + pipe_.string()});

  serve(false);
  const TermRun run = run_term({"--watch-offline"});
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(run.lines, std::vector<std::string>{"no offline download"});
}

TEST_F(TermHostTest, ControlRefusesTextThatIsNoControlAction) {
  serve(false);
  const struct {
    std::vector<std::string> arguments;
    int code;
    std::string starts;
  } cases[] = {
      {{"--control", "{"}, 2, "tavn-term: the action is not valid JSON"},
      {{"--control", R"({"a":"Status"} x)"}, 2, "tavn-term: the action is not valid JSON"},
      {{"--control", R"({"a":"NoSuchAction"})"}, 2, "tavn-term: the action is not a control action: "},
      {{"--control", "[]"}, 2, "tavn-term: the action is not a control action: "},
      {{"--control"}, 2, "usage: tavn-term "},
      {{"--control", R"({"a":"Status"})", "--keys", "nihao"}, 2, "usage: tavn-term "},
      {{"--watch-offline", "--keys", "nihao"}, 2, "usage: tavn-term "},
      {{"--watch-offline", "--control", R"({"a":"Status"})"}, 2, "usage: tavn-term "},
  };
  for (const auto& c : cases) {
    const TermRun run = run_term_stream(c.arguments, false);
    EXPECT_EQ(run.code, c.code) << testing::PrintToString(c.arguments);
    ASSERT_FALSE(run.lines.empty()) << testing::PrintToString(c.arguments);
    EXPECT_TRUE(run.lines[0].starts_with(c.starts)) << run.lines[0];
    EXPECT_TRUE(run_term_stream(c.arguments, true).lines.empty()) << testing::PrintToString(c.arguments);
  }
}

}  // namespace
}  // namespace tavn
