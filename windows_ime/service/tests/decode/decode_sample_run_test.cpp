// SPDX-License-Identifier: Apache-2.0
// The built decoder on the sample PDF, as a person would run it: one inspect and a render of each
// page through its standard input; the pages stay in test-output/decoder-sample to be looked at.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "ime_core/platform/child_process.h"
#include "ime_core/platform/fd_io.h"
#include "pdf_writer/pdf_writer.h"

namespace tavn::decode {
namespace {

// Width and height from a PNG file's IHDR.
std::pair<std::uint32_t, std::uint32_t> png_size(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  // 24 bytes reach just past the height: 8 of signature, 4 of chunk length, 4 of chunk type, then
  // 4 each for width and height. The buffer starts as zeros, so a missing file reads as 0 × 0 and
  // fails the comparison instead of crashing.
  std::vector<unsigned char> head(24);
  in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
  // PNG stores its integers with the high byte first; the bytes 0, 0, 9, 177 give 9 * 256 + 177 =
  // 2481.
  const auto be32 = [&](std::size_t at) {
    return std::uint32_t{head[at]} << 24 | std::uint32_t{head[at + 1]} << 16 | std::uint32_t{head[at + 2]} << 8 |
           std::uint32_t{head[at + 3]};
  };
  return {be32(16), be32(20)};
}

TEST(DecoderSampleRun, ThreePagesOfTheSamplePdfBecomeThreePngFiles) {
  const std::filesystem::path out = std::filesystem::path(TAVN_TEST_OUTPUT_DIR) / "decoder-sample";
  // Pages left by an earlier run would otherwise satisfy the size checks even if this run wrote
  // nothing.
  std::filesystem::remove_all(out);
  std::filesystem::create_directories(out);
  const std::filesystem::path pdf = out / "sample.pdf";
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the decoder opens the file.
  std::ofstream(pdf, std::ios::binary) << pdf_writer::write_pdf(pdf_writer::sample_document());

  std::string input = R"({"command":"inspect","paths":[")" + pdf.string() + R"("],"language":"zh"})" "\n";
  for (int page = 0; page < 3; ++page) {
    // The request counts pages from 0 and the file names count from 1: index 2 goes to page-3.png.
    input += R"({"command":"render","index":)" + std::to_string(page) + R"(,"output":")" +
             (out / ("page-" + std::to_string(page + 1) + ".png")).string() + "\"}\n";
  }
  Result<ChildProcess> child = spawn_child_process(TAVN_OCR_DECODE, {"--stdio"});
  ASSERT_TRUE(child.has_value()) << child.error();
  ASSERT_TRUE(write_all(child->input.get(),
                        std::span(reinterpret_cast<const std::uint8_t*>(input.data()), input.size())).has_value());
  // Ends the decoder's input, so that it finishes after the last render and the loop below reaches
  // the end of its output.
  child->input.reset();
  std::string output;
  std::uint8_t buffer[4096];
  for (;;) {
    Result<std::size_t> got = read_some(child->output.get(), buffer);
    if (!got || *got == 0) break;
    output.append(reinterpret_cast<const char*>(buffer), *got);
  }
  Result<ChildExit> exit = wait_child_process(child->pid);
  ASSERT_TRUE(exit.has_value());
  EXPECT_EQ(exit->code, 0);

  const std::size_t first_end = output.find('\n');
  ASSERT_NE(first_end, std::string::npos) << output;
  const std::string inspect = output.substr(0, first_end);
  for (const char* label : {"sample.pdf · 1", "sample.pdf · 2", "sample.pdf · 3"}) {
    EXPECT_NE(inspect.find(std::string("\"label\":\"") + label + "\""), std::string::npos) << inspect;
  }
  // The inspect reply is the first line; after it comes exactly one empty object for each of the
  // three renders, with no error among them.
  EXPECT_EQ(output.substr(first_end + 1), "{}\n{}\n{}\n");
  // A4 at 300 pixels per inch, the third page turned.
  EXPECT_EQ(png_size(out / "page-1.png"), std::make_pair(2481u, 3508u));
  // 210 mm at 300 pixels per inch is 2480.3 pixels and 297 mm is 3507.9, so the expected sizes
  // count a partly covered pixel as a whole one.
  EXPECT_EQ(png_size(out / "page-2.png"), std::make_pair(2481u, 3508u));
  EXPECT_EQ(png_size(out / "page-3.png"), std::make_pair(3508u, 2481u));
}

}  // namespace
}  // namespace tavn::decode
