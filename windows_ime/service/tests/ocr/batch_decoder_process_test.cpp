// SPDX-License-Identifier: Apache-2.0
// The decoder as a child process: a scripted stand-in for every way a child can answer or fail,
// and the real decoder on a PNG and a PDF written here.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <future>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ime_core/platform/child_process.h"
#include "ime_core/platform/os_text.h"
#include "ime_core/platform/process.h"
#include "image_writer/image_writer.h"
#include "log/log_sink.h"
#include "ocr/batch/decoder_exchange.h"
#include "ocr/batch/decoder_process.h"
#include "pdf_writer/pdf_writer.h"
#include "temp_dir/temp_dir.h"

namespace tavn {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Builds one page object for a reply. Extra goes in before the closing brace, so it must bring its
// own leading comma, as in ",\"dpi\":72". page_json(1) gives global and page index 1 and label p1.
std::string page_json(int index, std::string_view extra = "") {
  return "{\"global_index\":" + std::to_string(index) + ",\"source_index\":0,\"page_index\":" + std::to_string(index) +
         ",\"page_count\":2,\"label\":\"p" + std::to_string(index) + "\",\"binding_hash\":\"h\"" + std::string(extra) + "}";
}
const std::string kTwoPages = "reply {\"pages\":[" + page_json(0) + "," + page_json(1) + "]}";

// A clock the test moves by hand.
struct HandClock {
  // Shared, because the clock is copied into the decoder context: a store made by the test is seen
  // through every copy, even from another thread.
  std::shared_ptr<std::atomic<std::uint64_t>> now = std::make_shared<std::atomic<std::uint64_t>>(0);
  DecoderClock clock() const {
    return [now = now] { return now->load(); };
  }
};

class StubDecoder : public ::testing::Test {
 protected:
  // The parent must exist before any test runs, since leftover_folders lists it even when no
  // decoder was started.
  void SetUp() override { fs::create_directory(temp_parent()); }

  fs::path script() const { return dir_.file("script"); }
  fs::path temp_parent() const { return dir_.file("tmp"); }
  DecoderContext context(DecoderClock clock = {}) const { return {TAVN_DECODER_STUB, temp_parent(), std::move(clock)}; }

  // Writes one step per line and starts the stub with the script as its only input path. The first
  // step answers the page listing, and each later one answers the next render.
  Result<DecoderProcess> start(const std::vector<std::string>& steps, DecoderClock clock = {}) {
    std::ofstream out(script());
    for (const std::string& step : steps) out << step << '\n';
    // Closing flushes the steps, so the child cannot read a script that is still partly in the
    // buffer.
    out.close();
    return spawn_ocr_decoder(context(std::move(clock)), {script()}, "zh");
  }

  // Gives the request lines recorded beside the script. A file that does not exist yields an empty
  // list, because the first getline fails.
  std::vector<std::string> requests() const {
    std::ifstream in(script().string() + ".requests");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  int leftover_folders() const {
    int count = 0;
    for (const auto& entry : fs::directory_iterator(temp_parent())) {
      if (entry.path().filename().string().starts_with("tavn-batch-ocr-")) ++count;
    }
    return count;
  }

  testdata::TempDir dir_;
};

TEST_F(StubDecoder, NoFilesStartsNothing) {
  const auto process = spawn_ocr_decoder(context(), {}, "zh");
  ASSERT_FALSE(process.has_value());
  EXPECT_EQ(process.error(), "请选择图片或 PDF");
  // The requests file would exist had the stub received anything, so its absence backs up the
  // error text.
  EXPECT_FALSE(fs::exists(script().string() + ".requests"));
  EXPECT_EQ(leftover_folders(), 0);
}

TEST_F(StubDecoder, MissingDecoderLeavesNoFolder) {
  const auto process = spawn_ocr_decoder({dir_.file("tavn_ocr_decode"), temp_parent(), {}}, {script()}, "zh");
  ASSERT_FALSE(process.has_value());
  EXPECT_EQ(process.error(), "无法启动文件解码组件：" + os_text(ENOENT));
  EXPECT_EQ(leftover_folders(), 0);
}

// Without a program named, the decoder is the one beside the running program: none lies beside
// the tests.
TEST_F(StubDecoder, TheDefaultDecoderIsTheOneBesideTheProgram) {
  const auto beside = decoder_beside_service();
  ASSERT_TRUE(beside.has_value());
  EXPECT_EQ(beside->filename(), "tavn_ocr_decode");
  // A precondition for the rest: with a decoder at that place the start below could succeed, and
  // the test would say nothing about the default path.
  ASSERT_FALSE(fs::exists(*beside));
  const auto process = spawn_ocr_decoder({{}, temp_parent(), {}}, {script()}, "zh");
  ASSERT_FALSE(process.has_value());
  EXPECT_TRUE(process.error().starts_with("无法启动文件解码组件：")) << process.error();
}

TEST_F(StubDecoder, FailedInspectsEndTheChildAndRemoveTheFolder) {
  struct Case {
    std::string step;
    std::string error;  // the whole text, or its start when it ends with "："
  };
  // Only this lead is fixed for malformed replies. The reader's own reason follows it and is
  // tested with the reply reader.
  const std::string invalid = "文件解码响应无效：";
  const Case cases[] = {
      {"reply {}", "文件解码组件未返回页面清单"},
      {R"(reply {"pages":null})", "文件解码组件未返回页面清单"},
      {R"(reply {"pages":[]})", "所选文件没有可识别的页面"},
      {"reply {\"pages\":[" + page_json(0) + "],\"error\":\"文件已损坏\"}", "文件已损坏"},
      {"exit", "文件解码进程已结束"},
      {"bare {\"pages\":[" + page_json(0), invalid},
      {"reply {\"pages\":[" + page_json(0) + "]} trailing", invalid},
      {"reply {\"pages\":[" + page_json(0, ",\"page_index\":4294967296") + "]}", invalid},
      {R"(reply {"pages":[{"global_index":-1,"source_index":0,"page_index":0,"page_count":1,"label":"a","binding_hash":"h"}]})",
       invalid},
      {R"(reply {"pages":[{"global_index":0,"source_index":0,"page_index":0,"page_count":1,"binding_hash":"h"}]})",
       invalid},
      {"hex 7b7dff", "文件处理失败：stream did not contain valid UTF-8"},
      {"hex 7b22706167657322ff3a5b5d7d", "文件处理失败：stream did not contain valid UTF-8"},
      {"long " + std::to_string(kReplyLineLimit + 1), "文件解码响应无效：reply line too long"},
  };
  // Each case must fail inside spawn_ocr_decoder, which hands back no process to close. The folder
  // therefore has to be removed by the spawn itself, as the check at the end of the loop demands.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    const auto process = start({c.step});
    ASSERT_FALSE(process.has_value());
    if (c.error.ends_with("：")) {
      EXPECT_THAT(process.error(), StartsWith(c.error));
      // Longer than the lead means that some reason was added after it.
      EXPECT_GT(process.error().size(), c.error.size());
    } else {
      EXPECT_EQ(process.error(), c.error);
    }
    EXPECT_EQ(leftover_folders(), 0);
  }
}

TEST_F(StubDecoder, AcceptedInspectRepliesGiveThePages) {
  // The first page carries a file_key and an unknown dpi, the second neither. The unknown key must
  // be ignored, and the missing file_key must read as an empty string.
  const std::string pages = "[" + page_json(0, ",\"file_key\":\"k\",\"dpi\":72") + "," + page_json(1) + "]";
  const std::string steps[] = {
      "reply {\"pages\":" + pages + ",\"extra\":[1,{\"a\":null}]}",
      "reply  \t{\"pages\":" + pages + "} \r",
      "reply {\"pages\":" + pages + ",\"error\":null}",
  };
  for (const std::string& step : steps) {
    SCOPED_TRACE(step);
    auto process = start({step});
    ASSERT_TRUE(process.has_value()) << process.error();
    ASSERT_EQ(process->pages.size(), 2u);
    EXPECT_EQ(process->pages[0], (InputPage{0, 0, 0, 2, "p0", "h", "k"}));
    EXPECT_EQ(process->pages[1], (InputPage{1, 0, 1, 2, "p1", "h", ""}));
    close_decoder_process(*process);
  }
}

TEST_F(StubDecoder, RequestLinesAreCompactJsonInOrder) {
  // One name covers the kinds of character that matter in a JSON string: quotes, a backslash, a
  // tab, a control character with no short escape, and text beyond ASCII.
  const fs::path odd = dir_.file("a \"q\" \\ \t\x01 图.png");
  // Written by hand because start passes the script alone, and this test needs a second path. The
  // script stays first in the list.
  std::ofstream(script()) << kTwoPages << "\npage 8\n";
  auto process = spawn_ocr_decoder(context(), {script(), odd}, "mn\n");
  ASSERT_TRUE(process.has_value()) << process.error();
  ASSERT_TRUE(render_decoder_page(*process, 1).has_value());
  const std::vector<std::string> sent = requests();
  ASSERT_EQ(sent.size(), 2u);
  const std::string folder = dir_.path().string();
  EXPECT_EQ(sent[0], "{\"command\":\"inspect\",\"paths\":[\"" + script().string() + "\",\"" + folder +
                         "/a \\\"q\\\" \\\\ \\t\\u0001 图.png\"],\"language\":\"mn\\n\"}");
  // The output path is the page index plus .png inside the process's own folder, which is where
  // the tests below look for page files.
  EXPECT_EQ(sent[1], "{\"command\":\"render\",\"index\":1,\"output\":\"" + (process->temp_dir / "1.png").string() + "\"}");
  close_decoder_process(*process);
}

TEST_F(StubDecoder, PathThatIsNotUnicodeIsRefusedBeforeWriting) {
  std::ofstream(script()) << kTwoPages << '\n';
  // The byte 0xff never occurs in UTF-8, so this path cannot be put in a JSON request. The script
  // holds a good page list, so the failure can only come from the path.
  const auto process = spawn_ocr_decoder(context(), {script(), dir_.file("bad\xff.png")}, "zh");
  ASSERT_FALSE(process.has_value());
  EXPECT_THAT(process.error(), StartsWith("文件解码响应无效：path is not valid Unicode"));
  EXPECT_EQ(leftover_folders(), 0);
}

TEST_F(StubDecoder, IndexAtTheCountSendsNothing) {
  auto process = start({kTwoPages});
  ASSERT_TRUE(process.has_value()) << process.error();
  // The two pages have indexes 0 and 1, which makes 2 the first one out of range.
  const auto page = render_decoder_page(*process, 2);
  ASSERT_FALSE(page.has_value());
  EXPECT_EQ(page.error(), "页面索引无效");
  // The single recorded request is the page listing from the start: the bad index was refused
  // before anything was written to the child.
  EXPECT_EQ(requests().size(), 1u);
  close_decoder_process(*process);
}

TEST_F(StubDecoder, PageImageSizesAndTheFileIsGone) {
  struct Case {
    std::size_t size;
    bool returned;
  };
  // Both ends of the accepted range are included: 1 byte and exactly kPageImageLimit pass, while 0
  // and one byte over are refused with the same message.
  const Case cases[] = {{1, true}, {kPageImageLimit, true}, {0, false}, {kPageImageLimit + 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    auto process = start({kTwoPages, "page " + std::to_string(c.size)});
    ASSERT_TRUE(process.has_value()) << process.error();
    const auto page = render_decoder_page(*process, 1);
    if (c.returned) {
      ASSERT_TRUE(page.has_value()) << page.error();
      EXPECT_EQ(page->size(), c.size);
    } else {
      ASSERT_FALSE(page.has_value());
      EXPECT_EQ(page.error(), "识字图片需在 24 MB 以内");
    }
    // The page file goes whether its image was returned or refused, so refused pages do not pile
    // up in the folder.
    EXPECT_FALSE(fs::exists(process->temp_dir / "1.png"));
    close_decoder_process(*process);
  }
}

TEST_F(StubDecoder, RenderErrorLeavesTheRecordOpen) {
  // The first render uses up the error step and the second gets the 5 byte page. An error reported
  // by the child concerns that page only, so the process must stay usable and the same index can
  // be asked for again.
  auto process = start({kTwoPages, "reply {\"pages\":[],\"error\":\"页面渲染失败\"}", "page 5"});
  ASSERT_TRUE(process.has_value()) << process.error();
  const auto failed = render_decoder_page(*process, 0);
  ASSERT_FALSE(failed.has_value());
  EXPECT_EQ(failed.error(), "页面渲染失败");
  const auto page = render_decoder_page(*process, 0);
  ASSERT_TRUE(page.has_value()) << page.error();
  EXPECT_EQ(page->size(), 5u);
  close_decoder_process(*process);
}

TEST_F(StubDecoder, PageFileIsNotReadThroughALink) {
  const fs::path elsewhere = dir_.file("elsewhere.png");
  std::ofstream(elsewhere) << "not the decoder's page";
  // The stub puts a symbolic link where the page file should be. Its target is a readable file, so
  // an open that followed links would succeed and return the wrong content.
  auto process = start({kTwoPages, "link " + elsewhere.string()});
  ASSERT_TRUE(process.has_value()) << process.error();
  const auto page = render_decoder_page(*process, 0);
  ASSERT_FALSE(page.has_value());
  EXPECT_EQ(page.error(), "文件处理失败：" + os_error_text(ELOOP));
  // Asks about the link itself, since exists would follow it. The link must be gone while its
  // target is left alone.
  EXPECT_FALSE(fs::is_symlink(process->temp_dir / "0.png"));
  EXPECT_TRUE(fs::exists(elsewhere));
  close_decoder_process(*process);
}

TEST_F(StubDecoder, ChildThatStopsReadingIsABrokenPipe) {
  // The stub lists its page and then stops reading, so the render request meets a pipe with no
  // reader. The write must come back as EPIPE, and a SIGPIPE must not end the test program.
  auto process = start({"deaf {\"pages\":[" + page_json(0) + "]}"});
  ASSERT_TRUE(process.has_value()) << process.error();
  const auto page = render_decoder_page(*process, 0);
  ASSERT_FALSE(page.has_value());
  EXPECT_EQ(page.error(), "文件解码响应无效：" + os_error_text(EPIPE));
  close_decoder_process(*process);
}

TEST_F(StubDecoder, ChildThatExitsAtARenderHasEnded) {
  auto process = start({kTwoPages, "exit"});
  ASSERT_TRUE(process.has_value()) << process.error();
  const auto page = render_decoder_page(*process, 0);
  ASSERT_FALSE(page.has_value());
  // Here the failure shows on the reading side: the reply stream ends without a line, which is
  // reported as an ended process and not as an invalid reply.
  EXPECT_EQ(page.error(), "文件解码进程已结束");
  close_decoder_process(*process);
}

TEST_F(StubDecoder, HungChildIsEndedPastTheReplyWait) {
  HandClock hand;
  auto process = start({kTwoPages, "hang"}, hand.clock());
  ASSERT_TRUE(process.has_value()) << process.error();
  // Kept apart because the field is set to -1 once the child has been ended, and the number is
  // still needed to check that it is gone.
  const std::int64_t pid = process->pid;
  // Set before the render starts, so its wait is measured from kRenderReplyNanos - 1. The later
  // store of twice the limit then puts the clock limit + 1 past that start, just over what is
  // allowed.
  hand.now->store(kRenderReplyNanos - 1);
  // Still within the wait: the render goes on waiting until the clock passes it.
  auto rendering = std::async(std::launch::async, [&] { return render_decoder_page(*process, 0); });
  EXPECT_EQ(rendering.wait_for(std::chrono::milliseconds(600)), std::future_status::timeout);
  hand.now->store(2 * kRenderReplyNanos);
  // The future from std::async blocks in its destructor until the render returns. Killing the
  // child first lets a stuck render end, so the failure is reported instead of hanging the run.
  if (rendering.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
    (void)kill_child_process(pid);
    FAIL() << "the wait for the reply did not end";
  }
  const auto page = rendering.get();
  ASSERT_FALSE(page.has_value());
  EXPECT_EQ(page.error(), "文件解码进程已结束");
  EXPECT_EQ(process->pid, -1);
  EXPECT_FALSE(process_is_running(pid));
  close_decoder_process(*process);
}

TEST_F(StubDecoder, PageListWaitOutlastsAPagesWait) {
  // Reads 0, then 61 s three times, then 121 s: a page list still waits at 61 s.
  auto calls = std::make_shared<int>(0);
  // Call 0 gives the start of the wait and calls 1 to 3 a time one second past the render limit.
  // From call 4 on the time is just past the inspect limit, which ends the wait.
  DecoderClock clock = [calls] {
    const int call = (*calls)++;
    return call == 0 ? std::uint64_t{0} : call <= 3 ? kRenderReplyNanos + 1'000'000'000 : kInspectReplyNanos + 1;
  };
  auto listing = std::async(std::launch::async, [&] { return start({"hang"}, clock); });
  if (listing.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
    FAIL() << "the wait for the page list did not end";
  }
  const auto process = listing.get();
  ASSERT_FALSE(process.has_value());
  EXPECT_EQ(process.error(), "文件解码进程已结束");
  // At least five reads means the wait got through all three at 61 s. Under the render limit it
  // would have given up at the first of them.
  EXPECT_GT(*calls, 4);
  EXPECT_EQ(leftover_folders(), 0);
}

TEST_F(StubDecoder, CloseEndsTheChildAndRemovesTheFolderWithItsFiles) {
  auto process = start({kTwoPages, "hang"});
  ASSERT_TRUE(process.has_value()) << process.error();
  const std::int64_t pid = process->pid;
  // Copied before the close, so that the checks after it do not depend on what is left in the
  // process record.
  const fs::path folder = process->temp_dir;
  // The mask keeps the nine permission bits. Equality with owner_all means that group and others
  // have no access to the page images.
  EXPECT_EQ((fs::status(folder).permissions() & fs::perms::all), fs::perms::owner_all);
  EXPECT_THAT(folder.filename().string(), StartsWith("tavn-batch-ocr-" + std::to_string(current_process_id()) + "-"));
  // No render made this file, so the close has to remove the folder with whatever is in it and not
  // just the pages it knows of.
  std::ofstream(folder / "3.png") << "left behind";
  close_decoder_process(*process);
  EXPECT_FALSE(process_is_running(pid));
  EXPECT_FALSE(fs::exists(folder));
  EXPECT_TRUE(process->pages.empty());
}

TEST(DecoderFileError, LogsAndGivesTheNoticeKey) {
  class KeptLines final : public LogSink {
   public:
    void write(LogLevel level, std::string_view text) override {
      // Any level but Warn is recorded as OTHER, so a line logged at the wrong level fails the
      // comparison below.
      lines.push_back((level == LogLevel::Warn ? "WARN " : "OTHER ") + std::string(text));
    }
    std::vector<std::string> lines;
  } log;
  // The caller gets a fixed notice key, while the decoder's own words go to the log.
  EXPECT_EQ(decoder_file_error(log, "文件解码进程已结束"), "batch_ocr.file_error");
  EXPECT_EQ(log.lines, (std::vector<std::string>{"WARN 批量识字文件处理：文件解码进程已结束"}));
}

TEST(RealDecoder, PagesOfAPngAndAPdfAndTheirImages) {
  testdata::TempDir dir;
  const fs::path png = dir.file("picture.png");
  const fs::path pdf = dir.file("document.pdf");
  const testdata::FileBytes picture = testdata::png_file(testdata::solid_image(40, 30, 200, 10, 10));
  std::ofstream(png, std::ios::binary).write(reinterpret_cast<const char*>(picture.data()),
                                             static_cast<std::streamsize>(picture.size()));
  pdf_writer::Document document;
  // Two default pages are enough, as the test looks at how pages are counted and rendered and not
  // at what they show.
  document.pages.resize(2);
  testdata::write_file(pdf, pdf_writer::write_pdf(document));

  auto process = spawn_ocr_decoder({TAVN_OCR_DECODE, dir.path(), {}}, {png, pdf}, "zh");
  ASSERT_TRUE(process.has_value()) << process.error();
  ASSERT_EQ(process->pages.size(), 3u);
  // Sources follow the order of the input paths: the PNG is 0, and both PDF pages are 1. The count
  // is per file, so the PNG page has 1 and the PDF pages have 2, while the global index runs 0, 1,
  // 2 over both.
  const std::uint64_t sources[] = {0, 1, 1};
  const std::uint32_t counts[] = {1, 2, 2};
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(process->pages[i].global_index, i);
    EXPECT_EQ(process->pages[i].source_index, sources[i]);
    EXPECT_EQ(process->pages[i].page_count, counts[i]);
    EXPECT_FALSE(process->pages[i].binding_hash.empty());
    const auto image = render_decoder_page(*process, i);
    ASSERT_TRUE(image.has_value()) << image.error();
    // The eight bytes that open every PNG file, so PDF pages must come back as PNG images too.
    const std::vector<std::uint8_t> signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // Must hold before the comparison below, which reads eight bytes from the image without
    // checking its length.
    ASSERT_GT(image->size(), signature.size());
    EXPECT_TRUE(std::equal(signature.begin(), signature.end(), image->begin()));
  }
  // The hash has to tell pages of different input files apart.
  EXPECT_NE(process->pages[1].binding_hash, process->pages[0].binding_hash);
  const fs::path folder = process->temp_dir;
  close_decoder_process(*process);
  EXPECT_FALSE(fs::exists(folder));
}

}  // namespace
}  // namespace tavn
