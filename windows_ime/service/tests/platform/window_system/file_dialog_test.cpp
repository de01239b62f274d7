// SPDX-License-Identifier: Apache-2.0
// The headless common dialogs: the caller's buffer holds what the real dialogs write, a buffer that
// is too small says so, and an unscripted dialog is a cancel.
#include "platform/window_system/file_dialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

namespace tavn {
namespace {

using namespace std::string_literals;
using Paths = std::vector<std::filesystem::path>;

// The proposed name is copied without a length check, so it must fit in capacity. When it is
// shorter, the NULs from assign end it, as the dialogs expect of the buffer.
FileDialogParams dialog(std::size_t capacity, std::uint32_t flags, std::u16string proposed = u"") {
  FileDialogParams params;
  params.title = u"标题";
  // The s suffix keeps the NULs inside the filter. A plain literal would be taken as a C string
  // and end after "Text".
  params.filter = u"Text\0*.txt\0\0"s;
  params.file_buffer.assign(capacity, u'\0');
  std::copy(proposed.begin(), proposed.end(), params.file_buffer.begin());
  params.flags = flags;
  return params;
}

// The buffer's units up to and including its first double NUL.
std::u16string written(const FileDialogParams& params) {
  std::u16string units;
  for (std::size_t i = 0; i < params.file_buffer.size(); ++i) {
    units.push_back(params.file_buffer[i]);
    // The test on i keeps the first unit from looking before the buffer. A buffer with no double
    // NUL comes back whole; "keep" in 64 units comes back as six, the four letters and two NULs.
    if (i > 0 && params.file_buffer[i] == u'\0' && params.file_buffer[i - 1] == u'\0') break;
  }
  return units;
}

// The name becomes the suffix of the generated test's name, so it has to be unique in the suite
// and made of letters and digits.
struct OpenCase {
  const char* name;
  Paths chosen;
  std::uint32_t flags;
  std::u16string expected;  // up to the first double NUL
};

class OpenDialogBuffer : public ::testing::TestWithParam<OpenCase> {};

TEST_P(OpenDialogBuffer, HoldsWhatTheRealDialogWrites) {
  const OpenCase& c = GetParam();
  // The answer is queued before the dialog is opened, because a dialog that finds no answer counts
  // as cancelled.
  script_file_dialog(c.chosen);
  FileDialogParams params = dialog(256, c.flags);
  ASSERT_TRUE(get_open_file_name(params));
  EXPECT_EQ(comm_dlg_extended_error(), 0u);
  EXPECT_EQ(written(params), c.expected);
}

constexpr std::uint32_t kMulti = kOfnAllowMultiSelect | kOfnExplorer | kOfnFileMustExist;

INSTANTIATE_TEST_SUITE_P(
    Forms, OpenDialogBuffer,
    ::testing::Values(
        OpenCase{"OneFileIsItsFullPath", {"/home/u/扫描.pdf"}, kMulti, u"/home/u/扫描.pdf\0\0"s},
        OpenCase{"SeveralFilesAreTheFolderThenEachName",
                 {"/d/a.png", "/d/b.jpg", "/d/c.pdf"},
                 kMulti,
                 u"/d\0a.png\0b.jpg\0c.pdf\0\0"s},
        OpenCase{"WithoutMultiSelectOnlyTheFirstIsTaken",
                 {"/d/a.png", "/d/b.jpg"},
                 kOfnFileMustExist,
                 u"/d/a.png\0\0"s}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FileDialog, ABufferTooSmallFailsWithItsOwnErrorAndTheSizeItNeeded) {
  script_file_dialog(Paths{"/d/a.png", "/d/b.jpg"});
  // "/d", "a.png", "b.jpg", each with its NUL, and the last NUL: 16 units.
  FileDialogParams params = dialog(15, kMulti);
  EXPECT_FALSE(get_open_file_name(params));
  EXPECT_EQ(comm_dlg_extended_error(), kFnErrBufferTooSmall);
  // The first unit of a buffer that is too small carries the size needed: 0x10 is the 16 units
  // counted above, not a character of a path.
  EXPECT_EQ(params.file_buffer[0], u'\x10');

  script_file_dialog(Paths{"/d/a.png", "/d/b.jpg"});
  // Exactly the size reported is enough, so the limit includes the last NUL and asks for no spare
  // unit.
  FileDialogParams exact = dialog(16, kMulti);
  EXPECT_TRUE(get_open_file_name(exact));
  EXPECT_EQ(comm_dlg_extended_error(), 0u);
}

TEST(FileDialog, NothingScriptedOrANoneAnswerIsACancelWithNoError) {
  // This relies on an empty queue. Answers are shared by the whole process, so a test that scripts
  // more dialogs than it opens would change the result here.
  FileDialogParams unscripted = dialog(64, kMulti, u"keep");
  EXPECT_FALSE(get_open_file_name(unscripted));
  EXPECT_EQ(comm_dlg_extended_error(), 0u);
  // A cancel leaves the proposed name in the buffer. Only four units are compared because written
  // also returns the closing NULs.
  EXPECT_EQ(written(unscripted).substr(0, 4), u"keep");

  // An explicit nullopt is an answer of its own and looks the same to the caller as an empty
  // queue: false, with no error code.
  script_file_dialog(std::nullopt);
  FileDialogParams cancelled = dialog(64, 0);
  EXPECT_FALSE(get_save_file_name(cancelled));
  EXPECT_EQ(comm_dlg_extended_error(), 0u);
}

TEST(FileDialog, AnswersAreTakenInTheOrderTheyWereScripted) {
  script_file_dialog(Paths{"/first.txt"});
  script_file_dialog(std::nullopt);
  script_file_dialog(Paths{"/third.txt"});
  FileDialogParams one = dialog(64, 0);
  FileDialogParams two = dialog(64, 0);
  FileDialogParams three = dialog(64, 0);
  EXPECT_TRUE(get_save_file_name(one));
  EXPECT_FALSE(get_save_file_name(two));
  // The third answer goes to an open dialog although the first two went to save dialogs: both
  // kinds draw from one queue, and the cancel in between used up its own place.
  EXPECT_TRUE(get_open_file_name(three));
  EXPECT_EQ(written(one), u"/first.txt\0\0"s);
  EXPECT_EQ(written(three).substr(0, 10), u"/third.txt");
}

struct SaveCase {
  const char* name;
  std::filesystem::path chosen;
  std::u16string default_extension;
  std::u16string expected;
};

class SaveDialogName : public ::testing::TestWithParam<SaveCase> {};

TEST_P(SaveDialogName, GetsTheDefaultExtensionOnlyWhenItHasNone) {
  const SaveCase& c = GetParam();
  script_file_dialog(Paths{c.chosen});
  // A name is already proposed in the buffer, so each case also checks that the chosen path
  // replaces it.
  FileDialogParams params = dialog(128, kOfnOverwritePrompt, u"结果.txt");
  params.default_extension = c.default_extension;
  ASSERT_TRUE(get_save_file_name(params));
  // Reading from data() stops at the first NUL, so only the path is compared. With an empty
  // default extension nothing is added to it, not even a dot.
  EXPECT_EQ(std::u16string(params.file_buffer.data()), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Names, SaveDialogName,
                         ::testing::Values(SaveCase{"NoExtension", "/out/结果", u"txt", u"/out/结果.txt"},
                                           SaveCase{"OwnExtension", "/out/notes.md", u"txt", u"/out/notes.md"},
                                           SaveCase{"NoDefault", "/out/plain", u"", u"/out/plain"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FileDialog, TheLastDialogsParametersAreKeptAsItWasShown) {
  script_file_dialog(Paths{"/out/x.txt"});
  FileDialogParams params = dialog(32, kOfnOverwritePrompt | kOfnPathMustExist, u"x.txt");
  params.owner = WindowHandle{77};
  params.default_extension = u"txt";
  ASSERT_TRUE(get_save_file_name(params));
  const std::optional<FileDialogParams> shown = last_file_dialog();
  ASSERT_TRUE(shown.has_value());
  EXPECT_EQ(shown->owner, WindowHandle{77});
  EXPECT_EQ(shown->title, u"标题");
  EXPECT_EQ(shown->filter, u"Text\0*.txt\0\0"s);
  EXPECT_EQ(shown->flags, kOfnOverwritePrompt | kOfnPathMustExist);
  EXPECT_EQ(shown->default_extension, u"txt");
  // By now params holds the chosen path, while the kept copy still has the proposed "x.txt". The
  // parameters are therefore recorded before the result is written into the buffer.
  EXPECT_EQ(std::u16string(shown->file_buffer.data()), u"x.txt");
  EXPECT_EQ(shown->file_buffer.size(), 32u);
}

TEST(FileDialog, DialogsOnSeveralThreadsEachTakeOneAnswer) {
  constexpr int kThreads = 8;
  // All answers are queued before the first thread starts, so no thread can find the queue empty
  // and take that for a cancel.
  for (int i = 0; i < kThreads; ++i) script_file_dialog(Paths{"/p/" + std::to_string(i)});
  // Sized up front, so the vector never moves while the threads run. Each thread writes its own
  // element alone and needs no lock.
  std::vector<std::u16string> taken(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&taken, i] {
      FileDialogParams params = dialog(32, 0);
      if (get_open_file_name(params)) taken[i] = params.file_buffer.data();
    });
  }
  for (std::thread& thread : threads) thread.join();
  // Which thread gets which answer is open, so the results are compared as a sorted set. An answer
  // taken twice would show up as a duplicate, and a thread left without one as an empty string at
  // the front.
  std::sort(taken.begin(), taken.end());
  // The expected digit is u'0' + i, which holds for at most ten threads.
  for (int i = 0; i < kThreads; ++i) EXPECT_EQ(taken[i], u"/p/" + std::u16string(1, static_cast<char16_t>(u'0' + i)));
}

}  // namespace
}  // namespace tavn
