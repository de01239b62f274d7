// SPDX-License-Identifier: Apache-2.0
#include "decode/request_handling.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "fallback_fonts_fixture.h"
#include "ime_core/base/bytes.h"
#include "ime_core/sha256/sha256.h"
#include "temp_dir/temp_dir.h"
#include "test_documents.h"

namespace tavn::decode {
namespace {

using testdata::read_file;
using testdata::write_file;

// Sends JSON lines to handle_decode_request: inspect lists the pages of the chosen files, and
// render writes one of them as a PNG. The files lie in a temporary folder owned by the fixture,
// whose state_ carries the page list from one request to the next, so a render depends on the
// inspect before it. A failed inspect clears that list, while a failed render or a line that is no
// request leaves it in place. The helpers put strings between quotes without escaping, so paths
// and names must hold no quotes, backslashes or control characters.
std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// Works out the expected file keys from the bytes themselves, as 64 lower-case hex digits.
std::string sha256_hex(const std::string& bytes) { return hex_lower(sha256_bytes(as_bytes(bytes))); }

class RequestHandling : public ::testing::Test {
 protected:
  RequestHandling() { testing::make_fallback_fonts(fonts_dir_); }

  std::string put(const std::string& name, const std::string& bytes) {
    const std::filesystem::path path = dir_.file(name);
    write_file(path, bytes);
    return path.string();
  }

  DecodeResult<DecodeReply> handle(const std::string& line) { return handle_decode_request(line, state_, fonts_dir_); }

  // The paths /a and /b give {"command":"inspect","paths":["/a","/b"],"language":"zh"}; no paths
  // give an empty array, which is a request of its own to test.
  DecodeResult<DecodeReply> inspect(const std::vector<std::string>& paths, const std::string& language = "zh") {
    std::string list;
    for (const std::string& path : paths) list += (list.empty() ? "" : ",") + quoted(path);
    return handle(R"({"command":"inspect","paths":[)" + list + R"(],"language":")" + language + "\"}");
  }

  // A failed inspect is recorded as a test failure and returned as an empty list, so callers check
  // the size before they index.
  std::vector<InputPage> pages_of(const std::vector<std::string>& paths, const std::string& language = "zh") {
    DecodeResult<DecodeReply> reply = inspect(paths, language);
    if (!reply) {
      ADD_FAILURE() << reply.error();
      return {};
    }
    EXPECT_FALSE(reply->error.has_value());
    return reply->pages.value_or(std::vector<InputPage>{});
  }

  // "(a reply)" matches no expected message, so an unexpected success fails the comparison and
  // says why.
  std::string error_of(const DecodeResult<DecodeReply>& reply) {
    if (reply) return "(a reply)";
    return reply.error();
  }

  DecodeResult<DecodeReply> render(std::uint64_t index, const std::string& output) {
    return handle(R"({"command":"render","index":)" + std::to_string(index) + R"(,"output":)" + quoted(output) + "}");
  }

  // Declared before fonts_dir_, whose initialiser calls dir_.path(); members are built in the
  // order of their declaration.
  testdata::TempDir dir_;
  std::filesystem::path fonts_dir_ = dir_.path() / "assets" / "fonts";
  // Empty until an inspect succeeds, and empty again after one fails.
  std::optional<InspectState> state_;
};

TEST_F(RequestHandling, ListsEveryPageOfTheBatchInOrder) {
  const std::string pdf = testing::pdf_document(3);
  const std::string a = put("a.pdf", pdf);
  const std::string b = put("b.png", testing::png_file(2, 2, 10));
  const std::vector<InputPage> pages = pages_of({a, b});
  ASSERT_EQ(pages.size(), 4u);
  // The number in a PDF page's label counts from 1 while page_index counts from 0; the image keeps
  // its bare file name.
  const char* labels[] = {"a.pdf \xC2\xB7 1", "a.pdf \xC2\xB7 2", "a.pdf \xC2\xB7 3", "b.png"};
  const std::uint64_t sources[] = {0, 0, 0, 1};
  const std::uint32_t page_indexes[] = {0, 1, 2, 0};
  const std::uint32_t counts[] = {3, 3, 3, 1};
  for (std::size_t i = 0; i < pages.size(); ++i) {
    // Counts through the whole batch: b.png is page 0 of source 1, but 3 overall.
    EXPECT_EQ(pages[i].global_index, i);
    EXPECT_EQ(pages[i].source_index, sources[i]);
    EXPECT_EQ(pages[i].page_index, page_indexes[i]);
    EXPECT_EQ(pages[i].page_count, counts[i]);
    EXPECT_EQ(pages[i].label, labels[i]);
    EXPECT_EQ(pages[i].binding_hash.size(), 64u);
    // Compares each hash with all earlier ones, which covers every pair.
    for (std::size_t j = 0; j < i; ++j) EXPECT_NE(pages[i].binding_hash, pages[j].binding_hash);
  }
  // The key is the hash of the file's bytes, so the pages of one file share it.
  EXPECT_EQ(pages[0].file_key, sha256_hex(pdf));
  EXPECT_EQ(pages[1].file_key, pages[0].file_key);
  EXPECT_EQ(pages[2].file_key, pages[0].file_key);
  EXPECT_EQ(pages[3].file_key, sha256_hex(read_file(b)));
  ASSERT_TRUE(state_.has_value());
  EXPECT_EQ(state_->pages, pages);
}

TEST_F(RequestHandling, KeysFollowLanguageOrderAndContent) {
  const std::string a = put("a.pdf", testing::pdf_document(1));
  const std::string b = put("b.png", testing::png_file(1, 1, 0));
  const std::vector<InputPage> first = pages_of({a, b});
  ASSERT_EQ(first.size(), 2u);
  // An unchanged request must give the same hashes again, so nothing random or tied to the time
  // may enter them.
  EXPECT_EQ(pages_of({a, b}), first);
  const std::vector<InputPage> english = pages_of({a, b}, "en");
  const std::vector<InputPage> swapped = pages_of({b, a});
  ASSERT_EQ(english.size(), 2u);
  ASSERT_EQ(swapped.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_NE(english[i].binding_hash, first[i].binding_hash);
    EXPECT_EQ(english[i].file_key, first[i].file_key);
    // Both old hashes are checked because the swap moves each file to the other's place: a hash
    // made from the file alone would turn up again at the other index.
    EXPECT_NE(swapped[i].binding_hash, first[0].binding_hash);
    EXPECT_NE(swapped[i].binding_hash, first[1].binding_hash);
  }
  // The same file twice is two sources with one file key.
  const std::vector<InputPage> twice = pages_of({b, b});
  ASSERT_EQ(twice.size(), 2u);
  EXPECT_EQ(twice[0].file_key, twice[1].file_key);
  EXPECT_NE(twice[0].binding_hash, twice[1].binding_hash);
}

TEST_F(RequestHandling, NameOrContentMakesAPdf) {
  const std::string png = testing::png_file(1, 1, 0);
  const std::string pdf = testing::pdf_document(2);
  // The extension counts in upper or lower case, and it makes the PNG bytes fail as a PDF.
  EXPECT_EQ(error_of(inspect({put("SCAN.Pdf", png)})), "无法读取 PDF，请检查文件是否完整");
  const struct {
    std::string name;
    std::string content;
    // Tells how the file was read, as only PDF pages carry the number. PDF bytes win over the
    // name, while .pdf as a whole name is no extension, so PNG bytes under it stay an image.
    std::string first_label;
  } cases[] = {
      {".pdf", pdf, ".pdf \xC2\xB7 1"},
      {"scan.pdf.png", pdf, "scan.pdf.png \xC2\xB7 1"},
      {"noextension", pdf, "noextension \xC2\xB7 1"},
      {"scan.pdf.png", png, "scan.pdf.png"},
      {".pdf", png, ".pdf"},
  };
  for (const auto& c : cases) {
    const std::vector<InputPage> pages = pages_of({put(c.name, c.content)});
    ASSERT_FALSE(pages.empty()) << c.name;
    EXPECT_EQ(pages[0].label, c.first_label);
  }
}

TEST_F(RequestHandling, FailedInspectLeavesNoPageList) {
  const std::string b = put("b.png", testing::png_file(1, 1, 0));
  const std::string empty = put("empty.png", "");
  const std::string missing = dir_.file("missing.png").string();
  const struct {
    // In two rows a good file comes before the bad one and in one it follows; either way the whole
    // batch fails.
    std::vector<std::string> paths;
    std::string error;
  } cases[] = {
      {{}, "请选择图片或 PDF"},
      {{b, empty}, empty + " 是空文件"},
      {{b, missing}, "文件处理失败：No such file or directory (os error 2)"},
      {{dir_.path().string()}, "文件处理失败：Is a directory (os error 21)"},
      // A PDF without a readable page does not open, so it never reaches the page list.
      {{put("none.pdf", testing::pdf_document(0)), b}, "无法读取 PDF，请检查文件是否完整"},
  };
  for (const auto& c : cases) {
    // Gives each round a list to lose, so that the empty state below is the work of the failed
    // inspect.
    ASSERT_EQ(pages_of({b}).size(), 1u);
    EXPECT_EQ(error_of(inspect(c.paths)), c.error);
    EXPECT_FALSE(state_.has_value()) << c.error;
    EXPECT_EQ(error_of(render(0, dir_.file("out.png").string())), "请先读取文件清单");
  }
}

TEST_F(RequestHandling, RefusesAPdfOfMorePagesThanAListCanServe) {
  EXPECT_EQ(error_of(inspect({put("huge.pdf", testing::pdf_claiming_pages(100'001))})), "PDF 页数超出识字范围");
  EXPECT_FALSE(state_.has_value());
}

TEST_F(RequestHandling, LinesThatAreNoRequestLeaveTheStateAlone) {
  ASSERT_EQ(pages_of({put("b.png", testing::png_file(1, 1, 0))}).size(), 1u);
  // A copy, so the check at the end compares with the list as it was before the bad lines.
  const std::vector<InputPage> pages = state_->pages;
  // A line that could not be read arrives as an error in place of text and is reported under the
  // general file prefix.
  EXPECT_EQ(error_of(handle_decode_request(std::unexpected(std::string("stream did not contain valid UTF-8")), state_,
                                           fonts_dir_)),
            "文件处理失败：stream did not contain valid UTF-8");
  EXPECT_EQ(error_of(handle("")), "文件解码响应无效：EOF while parsing a value at line 1 column 0");
  ASSERT_TRUE(state_.has_value());
  EXPECT_EQ(state_->pages, pages);
}

TEST_F(RequestHandling, RenderNeedsAPageOfTheList) {
  const std::string out = dir_.file("out.png").string();
  EXPECT_EQ(error_of(render(0, out)), "请先读取文件清单");
  ASSERT_EQ(pages_of({put("a.pdf", testing::pdf_document(2)), put("b.png", testing::png_file(1, 1, 0))}).size(), 3u);
  EXPECT_EQ(error_of(render(3, out)), "页面索引无效");
  // The largest 64-bit value must not wrap round or be cut down to an index that is in the list.
  EXPECT_EQ(error_of(render(18446744073709551615u, out)), "页面索引无效");
  EXPECT_TRUE(state_.has_value());
  // The index has to be refused before the output file is created.
  EXPECT_FALSE(std::filesystem::exists(out));
}

TEST_F(RequestHandling, RenderReplacesTheOutputFile) {
  const std::string b = put("b.png", testing::png_file(3, 2, 200));
  ASSERT_EQ(pages_of({b}).size(), 1u);
  // Far longer than the new PNG, so writing over it without cutting it off would leave a run of x
  // behind.
  const std::string out = put("out.png", std::string(100000, 'x'));
  const DecodeResult<DecodeReply> reply = render(0, out);
  ASSERT_TRUE(reply.has_value()) << reply.error();
  EXPECT_EQ(*reply, DecodeReply{});
  const std::string written = read_file(out);
  ASSERT_GE(written.size(), 8u);
  EXPECT_EQ(written.substr(0, 8), "\x89PNG\r\n\x1a\n");
  EXPECT_EQ(written.find("xxxx"), std::string::npos);
}

TEST_F(RequestHandling, AFileChangedSinceTheInspectIsRefused) {
  const std::string b = put("b.png", testing::png_file(2, 2, 10));
  const std::string c = put("c.png", testing::png_file(2, 2, 20));
  ASSERT_EQ(pages_of({b, c}).size(), 2u);
  const std::string out = dir_.file("out.png").string();
  // Same length, other content.
  const std::string changed = testing::png_file(2, 2, 11);
  // With equal lengths a comparison of file sizes could not notice the change.
  ASSERT_EQ(changed.size(), read_file(b).size());
  write_file(b, changed);
  EXPECT_EQ(error_of(render(0, out)), "b.png 已更改，请重新选择文件");
  // Bytes after the end of a PNG do not alter its picture, but they do alter the file's content.
  write_file(c, testing::png_file(2, 2, 20) + "tail");
  EXPECT_EQ(error_of(render(1, out)), "c.png 已更改，请重新选择文件");
  EXPECT_TRUE(state_.has_value());
  EXPECT_FALSE(state_->open_source.has_value());
}

TEST_F(RequestHandling, TheOpenDocumentIsReusedUntilAnotherFileIsRendered) {
  const std::string a = put("a.pdf", testing::pdf_document(2));
  const std::string b = put("b.png", testing::png_file(2, 2, 10));
  ASSERT_EQ(pages_of({a, b}).size(), 3u);
  const std::string out = dir_.file("out.png").string();
  ASSERT_TRUE(render(0, out).has_value());
  // Changed while its document is open: not read again, so not noticed.
  write_file(a, testing::pdf_document(2) + "%changed\n");
  EXPECT_TRUE(render(1, out).has_value());
  // Index 2 is b.png. Opening it takes the place of a.pdf, so the next render reads a.pdf again
  // and finds the change.
  ASSERT_TRUE(render(2, out).has_value());
  EXPECT_EQ(error_of(render(0, out)), "a.pdf 已更改，请重新选择文件");
}

TEST_F(RequestHandling, AFailedOutputWriteKeepsThePageList) {
  ASSERT_EQ(pages_of({put("b.png", testing::png_file(1, 1, 0))}).size(), 1u);
  EXPECT_EQ(error_of(render(0, dir_.file("no/such/folder.png").string())),
            "文件处理失败：No such file or directory (os error 2)");
  // No new inspect comes before this, so the list must have survived the failed write.
  EXPECT_TRUE(render(0, dir_.file("out.png").string()).has_value());
}

TEST_F(RequestHandling, MissingFallbackFontFailsPdfPagesUntilItIsThere) {
  std::filesystem::remove_all(fonts_dir_);
  // Builds the folder again without the font named here.
  testing::make_fallback_fonts(fonts_dir_, testing::kTibetanFontName);
  // Listing works without the font, which is first needed when a PDF page is drawn.
  ASSERT_EQ(pages_of({put("a.pdf", testing::pdf_document(1)), put("b.png", testing::png_file(1, 1, 0))}).size(), 2u);
  const std::string out = dir_.file("out.png").string();
  EXPECT_EQ(error_of(render(0, out)), "识字字体文件不完整，请重新安装输入法");
  // An image page is drawn without the fallback fonts.
  EXPECT_TRUE(render(1, out).has_value());
  testing::link_fallback_font(fonts_dir_, testing::kTibetanFontName);
  // The same request works once the file is there, so a failed load must not be remembered.
  const DecodeResult<DecodeReply> rendered = render(0, out);
  EXPECT_TRUE(rendered.has_value()) << error_of(rendered);
}

}  // namespace
}  // namespace tavn::decode
