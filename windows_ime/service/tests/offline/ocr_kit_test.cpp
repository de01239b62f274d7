// SPDX-License-Identifier: Apache-2.0
#include "offline/ocr_kit.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ostream>
#include <thread>

#include "broken_lock/broken_lock.h"
#include "gfx/png.h"
#include "ime_core/base/utf8.h"
#include "ime_core/menksoft/menksoft.h"
#include "ime_core/sha256/sha256.h"
#include "standin_kit_fixture.h"

namespace tavn {
namespace {

namespace fs = std::filesystem;
using testdata::StandinKitTest;

constexpr std::string_view kVersionLine = "离线 SDK 已加载：OCR ";

// A picture of distinct opaque pixels and the stand-in's answer for it, worked out here from the
// pixels themselves: straight and premultiplied colour are the same when opaque.
struct Picture {
  std::vector<std::uint8_t> png;
  // Tag, size and the first four digest bytes in hex, as in "mn 3x2 " followed by eight digits.
  std::string answer;
};

Picture opaque_picture(std::string_view tag, std::uint32_t width, std::uint32_t height) {
  Pixmap pixmap = *Pixmap::create(width, height);
  Sha256 hash;
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      // The casts wrap at 256, and the colours still differ at the sizes used here: for y = 3
      // green is 273 - 256 = 17, beside 3, 93 and 183 for the rows above. Red tells the columns
      // apart, so swapped or lost pixels change the hash.
      const Rgba8 pixel{static_cast<std::uint8_t>(40 * x + 7), static_cast<std::uint8_t>(90 * y + 3),
                        static_cast<std::uint8_t>(x * y + 11), 255};
      pixmap.set_pixel(x, y, pixel);
      const std::uint8_t channels[] = {pixel.r, pixel.g, pixel.b, pixel.a};
      hash.update(ByteSpan(channels));
    }
  }
  const Sha256Digest digest = hash.finish();
  // Four bytes make eight hex digits, plus the closing NUL.
  char hex[9];
  std::snprintf(hex, sizeof hex, "%02x%02x%02x%02x", digest[0], digest[1], digest[2], digest[3]);
  return {*encode_png(pixmap), std::string(tag) + " " + std::to_string(width) + "x" + std::to_string(height) + " " + hex};
}

using KitLoading = StandinKitTest;

TEST_F(KitLoading, MissingRuntimeFilesAreNamedInOrderAndNothingIsLoadedUntilTheyExist) {
  // Removed in the opposite order to the one expected below, so the message must follow the fixed
  // file list.
  fs::remove(install_ / "libyaml-cpp.so");
  fs::remove(install_ / "libonnxruntime.so");
  EXPECT_EQ(missing_kit_files(install_), (std::vector<std::string>{"libonnxruntime.so", "libyaml-cpp.so"}));
  EXPECT_EQ(recognize().error(), "缺运行库：libonnxruntime.so, libyaml-cpp.so");
  EXPECT_EQ(loads(), "");
  EXPECT_EQ(runtime_->kit, nullptr);

  // A failed attempt is not remembered: each recognize() looks at the folder again until the kit
  // is loaded.
  place_runtime_file("libonnxruntime.so");
  EXPECT_EQ(recognize().error(), "缺运行库：libyaml-cpp.so");
  place_runtime_file("libyaml-cpp.so");
  script(R"({"results":["loaded"]})");
  EXPECT_EQ(recognize(), "loaded");
  // The common library is loaded before the ocr library.
  EXPECT_EQ(loads(), "common\nocr\n");
  EXPECT_EQ(counts().version, 1);
}

TEST_F(KitLoading, AFolderInPlaceOfAFileCountsAsMissing) {
  fs::remove(install_ / "libopencv_world453.so");
  fs::create_directory(install_ / "libopencv_world453.so");
  EXPECT_EQ(missing_kit_files(install_), (std::vector<std::string>{"libopencv_world453.so"}));
  // A folder that does not exist is no error of its own; every file of the list is reported
  // missing.
  EXPECT_EQ(missing_kit_files(dir_ / "nowhere"), (std::vector<std::string>(kKitFiles.begin(), kKitFiles.end())));
}

TEST_F(KitLoading, AMissingEntryPointIsNamed) {
  place_library(TAVN_KIT_STANDIN_OCR_WITHOUT_PUT, kKitOcrLibrary);
  EXPECT_EQ(recognize().error(), "ocr 里没有入口 BallerOCRPut");
  // A kit with an entry point missing is not kept, and its version is not asked for.
  EXPECT_EQ(runtime_->kit, nullptr);
  EXPECT_EQ(counts().version, 0);
}

TEST_F(KitLoading, ALibraryThatDoesNotLoadGivesTheLoadersText) {
  place_runtime_file(kKitCommonLibrary);  // empty: no shared object at all
  const std::string error = recognize().error();
  EXPECT_TRUE(error.starts_with("加载 libballer_common_x64.so 失败：")) << error;
  EXPECT_NE(error.find("libballer_common_x64.so:"), std::string::npos) << error;  // dlerror names the file
  // The common library comes first, so its failure also keeps the ocr library from being loaded.
  EXPECT_EQ(loads(), "");
}

TEST_F(KitLoading, TheVersionIsLoggedTrimmedOnceForTheProcessSlot) {
  script(R"({"version":"  2.3.4 build 7\n","results":["a"]})");
  ASSERT_EQ(recognize(), "a");
  ASSERT_EQ(recognize(), "a");
  EXPECT_EQ(log_.lines(LogLevel::Info), (std::vector<std::string>{std::string(kVersionLine) + "2.3.4 build 7"}));
  EXPECT_EQ(counts().version, 1);
  // Two sessions but one version call: the second recognition reused the loaded kit.
  EXPECT_EQ(counts().begin, 2);
}

TEST_F(KitLoading, AVersionFillingTheWholeBufferIsCutAt128Bytes) {
  // Of the 200 characters scripted, the log line carries the first 128; the cut is no error, and
  // the recognition still answers.
  script(R"({"version":")" + std::string(200, 'v') + R"(","results":["a"]})");
  ASSERT_EQ(recognize(), "a");
  EXPECT_EQ(log_.lines(LogLevel::Info), (std::vector<std::string>{std::string(kVersionLine) + std::string(128, 'v')}));
}

// Code from a folder an environment variable names runs only when nobody else could have put it
// there.
struct UnsafeCase {
  const char* name;
  // Changes the install folder it is given. A plain function pointer is enough, as the lambdas in
  // the table capture nothing.
  void (*make_unsafe)(const fs::path& install);
  const char* error;
};

void PrintTo(const UnsafeCase& c, std::ostream* out) { *out << c.name; }

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test beside the one the fixture already has.
class UnsafeKitFiles : public StandinKitTest, public ::testing::WithParamInterface<UnsafeCase> {};

TEST_P(UnsafeKitFiles, AreRefusedBeforeAnythingIsLoaded) {
  GetParam().make_unsafe(install_);
  EXPECT_EQ(recognize().error(), GetParam().error);
  // Holds for the ocr cases too: both libraries are checked before either is loaded, so a bad
  // second one keeps the first from running.
  EXPECT_EQ(loads(), "");
  EXPECT_EQ(runtime_->kit, nullptr);
}

// 0775 gives the group write access and 0757 gives it to others; either one is enough for a
// refusal. A writable folder counts as well, since files in it can be replaced whatever their own
// mode, and it is reported under the common library.
const UnsafeCase kUnsafeCases[] = {
    {"GroupWritableCommonLibrary",
     [](const fs::path& install) { fs::permissions(install / kKitCommonLibrary, fs::perms(0775)); },
     "加载 libballer_common_x64.so 失败：文件权限不安全"},
    {"OtherWritableOcrLibrary",
     [](const fs::path& install) { fs::permissions(install / kKitOcrLibrary, fs::perms(0757)); },
     "加载 libballer_ocr_x64.so 失败：文件权限不安全"},
    {"GroupWritableFolder", [](const fs::path& install) { fs::permissions(install, fs::perms(0775)); },
     "加载 libballer_common_x64.so 失败：文件权限不安全"},
    {"SymlinkedOcrLibrary",
     [](const fs::path& install) {
       // The real library keeps its mode and stays in the same folder, so the link alone is what
       // gets refused.
       fs::rename(install / kKitOcrLibrary, install / "real_ocr.so");
       fs::create_symlink(install / "real_ocr.so", install / kKitOcrLibrary);
     },
     "加载 libballer_ocr_x64.so 失败：文件权限不安全"},
    {"SymlinkedCommonLibrary",
     [](const fs::path& install) {
       fs::rename(install / kKitCommonLibrary, install / "real_common.so");
       // The target is relative here and absolute in the ocr case; both kinds of link are refused.
       fs::create_symlink("real_common.so", install / kKitCommonLibrary);
     },
     "加载 libballer_common_x64.so 失败：文件权限不安全"},
};

INSTANTIATE_TEST_SUITE_P(Cases, UnsafeKitFiles, ::testing::ValuesIn(kUnsafeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Only root can give a file away; others skip.
TEST_F(KitLoading, ALibraryOfAnotherUserIsRefused) {
  constexpr uid_t kNobody = 65534;
  // The attempt itself tells whether the test can run, so no separate look at the user id is
  // needed.
  if (::chown((install_ / kKitOcrLibrary).c_str(), kNobody, kNobody) != 0) GTEST_SKIP() << "chown needs root";
  EXPECT_EQ(recognize().error(), "加载 libballer_ocr_x64.so 失败：文件权限不安全");
  EXPECT_EQ(loads(), "");
}

TEST_F(KitLoading, ASymlinkedFolderToASafeFolderIsUsed) {
  fs::create_directory_symlink(install_, dir_ / "linked");
  // A link in place of the folder is accepted, unlike one in place of a library. The object has a
  // name so that the variable stays set during recognize() below.
  const testdata::ScopedEnv linked("TAVN_INSTALL_DIR", (dir_ / "linked").c_str());
  script(R"({"results":["through the link"]})");
  EXPECT_EQ(recognize(), "through the link");
}

using KitRecognition = StandinKitTest;

TEST_F(KitRecognition, ImageSizesOutsideOneByteTo24MiBAreRefusedBeforeAnySession) {
  script(R"({"results":["accepted"]})");
  constexpr std::string_view kRefused = "图片为空或过大：参数无效（12001）";
  EXPECT_EQ(recognize("mn", {}).error(), kRefused);
  // 24 * 1024 * 1024 = 25165824 is the largest size accepted; this is one byte more.
  EXPECT_EQ(recognize("mn", std::vector<std::uint8_t>(25'165'825)).error(), kRefused);
  EXPECT_EQ(counts().begin, 0);
  EXPECT_EQ(recognize("mn", std::vector<std::uint8_t>(25'165'824)), "accepted");
  EXPECT_EQ(recognize("mn", std::vector<std::uint8_t>(1)), "accepted");
  EXPECT_EQ(counts().put, 2);
}

// puts and ends are the calls expected by the time the error is returned. They show where the
// sequence stopped: a session that did not begin has neither a Put nor an End.
struct SessionFailureCase {
  const char* name;
  const char* script;
  const char* tag;
  const char* error;
  std::int64_t puts;
  std::int64_t ends;
};

void PrintTo(const SessionFailureCase& c, std::ostream* out) { *out << c.name; }

class KitSessionFailures : public StandinKitTest, public ::testing::WithParamInterface<SessionFailureCase> {};

TEST_P(KitSessionFailures, GiveTheCallAndTheKitsCode) {
  const SessionFailureCase& c = GetParam();
  if (std::string_view(c.tag) == "mw") {
    // Gives mw a model folder with a file of its prefix, so that the scripted code is what Begin
    // answers and not a missing resource. The optional can be read directly because mw is a tag
    // with a folder.
    fs::create_directories(*kit_resource_dir(runtime_->layout, "mw"));
    testdata::write_file(*kit_resource_dir(runtime_->layout, "mw") / "ocr_mw_x", "");
  }
  script(c.script);
  EXPECT_EQ(recognize(c.tag).error(), c.error);
  EXPECT_EQ(counts().put, c.puts);
  EXPECT_EQ(counts().end, c.ends);
}

// NullSession has Begin report success without handing out a session. That still counts as a
// failure, and since the kit's code is passed on unchanged the message reads 成功（0）.
const SessionFailureCase kSessionFailures[] = {
    {"NullSession", R"({"null_session":true})", "mn", "BallerOCRSessionBegin(mn)：成功（0）", 0, 0},
    {"BeginCode", R"({"begin":14003})", "mw", "BallerOCRSessionBegin(mw)：还有未回收的 session（14003）", 0, 0},
    // The session is ended whatever Put answered.
    {"NoResult", R"({"put":14005})", "mn", "BallerOCRPut：没有结果（14005）", 1, 1},
    {"UnknownPutCode", R"({"put":-3})", "mn", "BallerOCRPut：未知错误码（-3）", 1, 1},
    // Not a PNG: the stand-in cannot decode it.
    {"ImageNotDecoded", "{}", "mn", "BallerOCRPut：处理异常（12042）", 1, 1},
};

INSTANTIATE_TEST_SUITE_P(Cases, KitSessionFailures, ::testing::ValuesIn(kSessionFailures),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(KitRecognition, APngIsRecognisedWithTheModelFolderOfItsTag) {
  const Picture mn = opaque_picture("mn", 3, 2);
  // The hash in the expected answer was worked out before encoding, so it matches only if every
  // pixel arrives unchanged.
  EXPECT_EQ(recognize("mn", mn.png), mn.answer);

  const fs::path mw_models = runtime_->layout.pkg / "data" / "ocr-data" / "mon_i";
  // The tags map crosswise to what their letters may suggest: mw uses mon_i and mn uses mon_o.
  EXPECT_EQ(kit_resource_dir(runtime_->layout, "mw"), mw_models);
  EXPECT_EQ(kit_resource_dir(runtime_->layout, "mn"), runtime_->layout.pkg / "data" / "ocr-data" / "mon_o");
  fs::create_directories(mw_models);
  testdata::write_file(mw_models / "ocr_mw_model.bin", "");
  const Picture mw = opaque_picture("mw", 5, 4);
  EXPECT_EQ(recognize("mw", mw.png), mw.answer);
  EXPECT_EQ(counts().end, 2);
}

TEST_F(KitRecognition, AModelFolderWithoutTheTagsFilesIsTheKitsResourceError) {
  fs::remove(resources_ / "ocr_mn_x");
  // The folder is there and not empty; what counts is the file prefix belonging to the tag.
  testdata::write_file(resources_ / "ocr_mw_x", "");  // the other script's prefix
  const Picture picture = opaque_picture("mn", 2, 2);
  EXPECT_EQ(recognize("mn", picture.png).error(), "BallerOCRSessionBegin(mn)：未找到资源文件（12007）");
}

TEST_F(KitRecognition, ATagWithoutAModelFolderIsRefused) {
  EXPECT_EQ(kit_resource_dir(runtime_->layout, "zh"), std::nullopt);
  EXPECT_EQ(recognize("zh").error(), "语种 zh：语种无效（12028）");
  // A tag without a folder is turned away before the kit is asked to begin a session.
  EXPECT_EQ(counts().begin, 0);
}

TEST_F(KitRecognition, AModelFolderPathThatIsNotUtf8IsAResourcePathError) {
  const fs::path root = dir_ / "bad\xFF";
  // The folder is not created: the error comes from converting its path, before the kit would look
  // for it.
  runtime_->layout = offline_layout_under(root);
  EXPECT_EQ(recognize("mn").error(),
            "路径含当前系统代码页无法表示的字符：" + utf8_lossy(as_bytes(std::string_view(
                                                         kit_resource_dir(runtime_->layout, "mn")->native()))) +
                "：资源路径未设置（12006）");
  EXPECT_EQ(counts().begin, 0);
}

TEST_F(KitRecognition, NoCallbackIsAnEmptyTextAndNullTextsAreSkipped) {
  // No callback at all is a valid outcome with an empty text, not an error.
  script(R"({"results":[]})");
  EXPECT_EQ(recognize(), "");
  script(R"({"results":[null,"kept",null]})");
  EXPECT_EQ(recognize(), "kept");
}

TEST_F(KitRecognition, MenksoftGlyphCodesAreConvertedAndUnicodeMongolianIsLeftAlone) {
  struct Case {
    std::string text;
    bool converted;
  };
  // The first two cases hold both ends of the range, E234 and E34F. One such code is enough to
  // have a text converted, as "abc " with a single glyph shows.
  const Case cases[] = {
      {"\uE234\uE2B1\uE301", true},
      {"abc \uE34F", true},
      {"\u182A\u1820\u1822\u1828 \u18AF", false},
      {"\uE233\uE350", false},  // just outside the glyph codes
  };
  for (const Case& c : cases) {
    script(R"({"results":[")" + c.text + R"("]})");
    const std::string expected = c.converted ? menksoft_to_unicode_text(c.text) : c.text;
    // Guards the table itself: if the conversion left a text unchanged, a converted case would
    // pass even without any conversion.
    ASSERT_NE(c.converted, expected == c.text);
    EXPECT_EQ(recognize(), expected) << c.text;
  }
}

TEST_F(KitRecognition, PoisonedLocksAreReported) {
  script(R"({"results":["a"]})");
  ASSERT_EQ(recognize(), "a");
  // This lock is broken first because the kit lock is taken before it; with the kit lock broken
  // its message could no longer be reached.
  testdata::break_lock(runtime_->kit->recognition_lock);
  EXPECT_EQ(recognize().error(), "OCR lock：内部错误（90001）");
  testdata::break_lock(runtime_->kit_lock);
  EXPECT_EQ(recognize().error(), "SDK 锁失效");
  // Only the recognition before the locks were broken got as far as a session.
  EXPECT_EQ(counts().begin, 1);
}

using KitConcurrency = StandinKitTest;

TEST_F(KitConcurrency, RecognitionsRunOneAtATimeAndARacingFirstLoadLoadsOnce) {
  // The delay keeps each Put running long enough for the other threads to arrive, so missing
  // mutual exclusion would show in most_puts_at_once.
  script(R"({"results":["a"],"put_delay_ms":150})");
  std::vector<std::expected<std::string, std::string>> answers(3);
  std::vector<std::thread> threads;
  // Each thread writes its own element, and the vector is not resized meanwhile, so the references
  // stay valid. The answers are read only after the joins.
  for (auto& answer : answers) threads.emplace_back([&] { answer = recognize(); });
  for (std::thread& thread : threads) thread.join();
  for (const auto& answer : answers) EXPECT_EQ(answer, "a");
  EXPECT_EQ(counts().put, 3);
  EXPECT_EQ(counts().most_puts_at_once, 1);
  EXPECT_EQ(counts().version, 1);
  EXPECT_EQ(log_.count(LogLevel::Info, kVersionLine), 1u);
}

TEST_F(KitConcurrency, TheKitLockIsFreeWhileARecognitionRuns) {
  script(R"({"results":["a"],"put_delay_ms":400})");
  std::expected<std::string, std::string> answer;
  std::thread worker([&] { answer = recognize(); });
  // Bounds the wait, so that a recognition which never reaches Put fails the test and does not
  // hang it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // Waits until the worker is inside Put, where the scripted 400 ms leave time to try the lock.
  while (counts().put == 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  {
    // If recognitions held the kit lock throughout, this call would wait for the worker and the
    // End count below would be 1. The inner block releases the guard before the join.
    auto guard = runtime_->kit_lock.lock();
    ASSERT_TRUE(guard.has_value());
    EXPECT_EQ(counts().put, 1);
    EXPECT_EQ(counts().end, 0);  // the recognition was still inside Put
  }
  worker.join();
  EXPECT_EQ(answer, "a");
}

struct NarrowCase {
  const char* name;
  // Built with an explicit length where a NUL is inside, since a bare literal would end there.
  std::string path;
  std::expected<std::string, std::string> narrow;
};

TEST(KitNarrowPath, IsThePathsBytesWhenTheyAreUtf8WithoutNul) {
  // The UTF-8 check wins over the NUL check: "/a", NUL, 0xC0 gives the code page message. That
  // message keeps the NUL, so the expected text adds it as a string of one character.
  const NarrowCase cases[] = {
      {"ascii", "/srv/tavn/mon_o", "/srv/tavn/mon_o"},
      {"utf8", "/home/用户/ᠮᠣᠩᠭᠣᠯ/mon_i", "/home/用户/ᠮᠣᠩᠭᠣᠯ/mon_i"},
      {"nul", std::string("/srv/a\0b", 8), std::unexpected("路径含 NUL")},
      {"not utf8", "/srv/a\xFF\xFE/mon_o", std::unexpected("路径含当前系统代码页无法表示的字符：/srv/a\uFFFD\uFFFD/mon_o")},
      {"nul and not utf8", std::string("/a\0\xC0", 4),
       std::unexpected("路径含当前系统代码页无法表示的字符：/a" + std::string(1, '\0') + "\uFFFD")},
  };
  for (const NarrowCase& c : cases) EXPECT_EQ(kit_narrow_path(fs::path(c.path)), c.narrow) << c.name;
}

}  // namespace
}  // namespace tavn
