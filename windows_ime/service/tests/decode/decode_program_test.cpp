// SPDX-License-Identifier: Apache-2.0
// The decoder program itself, started from a copy beside a fonts folder of the test's own, since
// the program finds its fonts next to its executable.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "fallback_fonts_fixture.h"
#include "ime_core/platform/child_process.h"
#include "ime_core/platform/fd_io.h"
#include "temp_dir/temp_dir.h"
#include "test_documents.h"

namespace tavn::decode {
namespace {

// Runs the built decoder as a child process and checks what it answers on its output and how it
// ends. The fixture lays out a private bin folder with a copy of the program and its fonts, and
// run() feeds one whole input, collects the replies and waits for the exit. ProgramRun carries the
// result back; its code starts at -1, so a run that could not be started or waited for never looks
// like a clean exit. Requests and replies are one JSON object per line, which lets the tests
// compare whole output strings.
struct ProgramRun {
  int code = -1;
  int signal = 0;
  std::string output;
};

class DecodeProgram : public ::testing::Test {
 protected:
  DecodeProgram() {
    // copy_file does not create folders, so bin has to exist first.
    std::filesystem::create_directories(dir_.path() / "bin");
    std::filesystem::copy_file(TAVN_OCR_DECODE, program_);
    testing::make_fallback_fonts(dir_.path() / "bin" / "assets" / "fonts");
  }

  // Writes all of input, closes it, reads every reply until the program ends.
  ProgramRun run(const std::string& input, const std::vector<std::string>& arguments = {"--stdio"},
          bool close_output_first = false) {
    ProgramRun result;
    Result<ChildProcess> child = spawn_child_process(program_, arguments);
    if (!child) {
      ADD_FAILURE() << child.error();
      return result;
    }
    // The only reader of the pipe goes away before any request is sent, so the program's first
    // reply already meets a closed pipe.
    if (close_output_first) child->output.reset();
    // The program may be gone before all is written; what it answered is what is checked.
    (void)write_all(child->input.get(), std::span(reinterpret_cast<const std::uint8_t*>(input.data()), input.size()));
    // Closing the input is what tells the program that no more lines follow; without it the read
    // loop below would wait on a program that is itself waiting.
    child->input.reset();
    if (!close_output_first) {
      std::uint8_t buffer[4096];
      for (;;) {
        Result<std::size_t> got = read_some(child->output.get(), buffer);
        // A read error ends the loop just as the end of output does; the caller's comparison then
        // shows what is missing.
        if (!got || *got == 0) break;
        result.output.append(reinterpret_cast<const char*>(buffer), *got);
      }
    }
    // Waiting comes after the output is drained, since a child blocked on a full pipe would never
    // exit.
    Result<ChildExit> exit = wait_child_process(child->pid);
    if (!exit) {
      ADD_FAILURE() << exit.error();
      return result;
    }
    result.code = exit->code;
    result.signal = exit->signal;
    return result;
  }

  // Must stay declared before program_, whose initializer takes its path from this folder. Members
  // are built in declaration order, and both are ready when the constructor body copies the
  // program.
  testdata::TempDir dir_;
  std::filesystem::path program_ = dir_.path() / "bin" / "tavn_ocr_decode";
};

constexpr const char* kEmptyLineReply = "{\"error\":\"文件解码响应无效：EOF while parsing a value at line 1 column 0\"}\n";
constexpr const char* kMissingCommandReply =
    "{\"error\":\"文件解码响应无效：missing field `command` at line 1 column 2\"}\n";

TEST_F(DecodeProgram, AnswersEveryLineInOrderAndEndsWithItsInput) {
  const struct {
    std::string input;
    std::string output;
  } cases[] = {
      {"", ""},
      {"\n", kEmptyLineReply},
      {"{}\n", kMissingCommandReply},
      {"{}\r\n", kMissingCommandReply},
      {"{}", kMissingCommandReply},
      {"\n{}\r\n{}", std::string(kEmptyLineReply) + kMissingCommandReply + kMissingCommandReply},
      {"\xff{}\n{}\n", std::string("{\"error\":\"文件处理失败：stream did not contain valid UTF-8\"}\n") +
                           kMissingCommandReply},
      {"{\"command\":\"render\",\"index\":0,\"output\":\"x\"}\n", "{\"error\":\"请先读取文件清单\"}\n"},
      // A carriage return that ends no line is the JSON reader's blank.
      {"{}\r\r\n", kMissingCommandReply},
  };
  // Each case gets a fresh process. A line may end in a line feed, in CR LF or with the input
  // itself, so "\n{}\r\n{}" is three lines and gets three replies. A bad line, even one that is
  // not UTF-8, costs one error reply; the next line is still answered and the exit code stays 0.
  for (const auto& c : cases) {
    const ProgramRun result = run(c.input);
    EXPECT_EQ(result.code, 0) << c.input;
    EXPECT_EQ(result.output, c.output) << c.input;
  }
}

TEST_F(DecodeProgram, ArgumentsChangeNothing) {
  for (const std::vector<std::string>& arguments : {std::vector<std::string>{}, {"--stdio"}, {"--other", "x"}}) {
    const ProgramRun result = run("\n{}\n", arguments);
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(result.output, std::string(kEmptyLineReply) + kMissingCommandReply);
  }
}

TEST_F(DecodeProgram, InspectsAndRendersThroughThePipe) {
  const std::filesystem::path image = dir_.file("b \"1\".png");
  testdata::write_file(image, testing::png_file(4, 3, 90));
  const std::filesystem::path output = dir_.file("page.png");
  // The quotes in the file name have to be escaped to sit inside the JSON request; the label in
  // the reply carries the same escapes.
  const std::string quoted_image = "\"" + dir_.path().string() + "/b \\\"1\\\".png\"";
  const ProgramRun result = run("{\"command\":\"inspect\",\"paths\":[" + quoted_image + "],\"language\":\"zh\"}\n" +
                         "{\"command\":\"render\",\"index\":0,\"output\":\"" + output.string() + "\"}\n");
  EXPECT_EQ(result.code, 0);
  const std::size_t first_end = result.output.find('\n');
  ASSERT_NE(first_end, std::string::npos);
  const std::string first = result.output.substr(0, first_end);
  // The comparison stops where the hash value begins, so only the fields before it are fixed here.
  EXPECT_TRUE(first.starts_with(R"({"pages":[{"global_index":0,"source_index":0,"page_index":0,"page_count":1,"label":"b \"1\".png","binding_hash":")"))
      << first;
  EXPECT_EQ(result.output.substr(first_end + 1), "{}\n");
  EXPECT_TRUE(std::filesystem::exists(output));
}

TEST_F(DecodeProgram, AClosedOutputEndsItWithCodeOne) {
  const ProgramRun result = run("{}\n{}\n", {"--stdio"}, true);
  // Signal 0 together with code 1 means the program noticed the failed write and exited by itself,
  // rather than being killed by SIGPIPE.
  EXPECT_EQ(result.signal, 0);
  EXPECT_EQ(result.code, 1);
}

}  // namespace
}  // namespace tavn::decode
