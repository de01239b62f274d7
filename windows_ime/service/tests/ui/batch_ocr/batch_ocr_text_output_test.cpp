// SPDX-License-Identifier: Apache-2.0
// What the batch OCR window hands out: the included pages' texts in page order, the export path
// asked of the save dialog, the write-failure message, and the settings program opened on the
// account page when a command waits for a sign-in.
#include "ui/batch_ocr/batch_ocr_text_output.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "../../dirs/scoped_env.h"
#include "batch_refresh_fixture.h"
#include "platform/window_system/clipboard.h"
#include "platform/window_system/file_dialog.h"
#include "ui/clipboard_text.h"
#include "ui/settings_launch.h"

namespace tavn {
namespace {

using namespace std::string_literals;

// Checks each way text or a command leaves the window by scripting the surroundings and reading
// back what reached them. The job's text goes through the clipboard, the export path through a
// scripted file dialog whose parameters are then inspected, and the settings launch through a hook
// that records the arguments. Scripts, environment and hook have to be in place before the call
// they serve. The message tests need no window and run over string tables alone.
class BatchOcrTextOutputTest : public testdata::BatchRefreshTest {
 protected:
  // Reads under an open clipboard and closes it before returning, so the next open is not blocked
  // by this one. An empty result can mean a failed open as well as no text.
  static std::optional<std::u16string> clipboard_now() {
    if (!open_clipboard(WindowHandle{})) return std::nullopt;
    std::optional<std::u16string> text = clipboard_text();
    (void)close_clipboard();
    return text;
  }
};

// Four pages give two texts: p1 is done but left out, p2 is included but not done. A blank line
// separates pages, while the line break inside p3 stays single.
TEST_F(BatchOcrTextOutputTest, TheIncludedDonePagesAreJoinedInPageOrder) {
  set_job({page("p0", PageState::Done, true, "第一页"), page("p1", PageState::Done, false, "不要"),
           page("p2", PageState::Queued), page("p3", PageState::Done, true, "第三页\n末行")});
  const std::string text = collect_result_text(*handle_);
  EXPECT_EQ(text, "第一页\n\n第三页\n末行");
  ASSERT_TRUE(set_clipboard_text(window_.hwnd, text));
  // The UTF-8 text comes back as UTF-16 with its line breaks unchanged.
  EXPECT_EQ(clipboard_now(), u"第一页\n\n第三页\n末行");
}

TEST_F(BatchOcrTextOutputTest, NoIncludedDonePageGivesTheEmptyText) {
  set_job({page("p0", PageState::Done, false, "不要"), page("p1", PageState::Failed)});
  EXPECT_EQ(collect_result_text(*handle_), "");
  // This page is done and included, so the account number 8 is the one reason for the empty text.
  set_job({page("p0", PageState::Done, true, "别人的")}, 8);
  EXPECT_EQ(collect_result_text(*handle_), "") << "another account's job shows nothing";
}

TEST_F(BatchOcrTextOutputTest, TheExportDialogAsksForATextFileAndGivesThePathWithItsExtension) {
  // The scripted answer has no extension, so the .txt in the result must have been added after the
  // dialog.
  script_file_dialog(std::vector<std::filesystem::path>{"/导出/结果"});
  const auto path = choose_export_path(window_.hwnd, "导出文字", "文本文件", "批量识字.txt");
  EXPECT_EQ(path, std::filesystem::path("/导出/结果.txt"));
  const std::optional<FileDialogParams> shown = last_file_dialog();
  ASSERT_TRUE(shown.has_value());
  EXPECT_EQ(shown->owner, window_.hwnd);
  EXPECT_EQ(shown->title, u"导出文字");
  // The filter is a name and a pattern, each ended by a zero, with one more zero closing the list.
  // The s suffix keeps the zeros in the expected string; a plain literal would be cut at the
  // first.
  EXPECT_EQ(shown->filter, u"文本文件\0*.txt\0\0"s);
  EXPECT_EQ(shown->default_extension, u"txt");
  EXPECT_EQ(shown->flags, kOfnOverwritePrompt | kOfnNoChangeDir | kOfnPathMustExist);
  // Asserted, because the check of the tail starts at index 8 and needs a buffer that long.
  ASSERT_EQ(shown->file_buffer.size(), 32'768u);
  EXPECT_EQ(std::u16string(shown->file_buffer.data()), u"批量识字.txt");
  // The proposed name is 4 characters plus .txt, 8 units, so zeros from index 8 on show that
  // nothing follows the name.
  EXPECT_TRUE(std::all_of(shown->file_buffer.begin() + 8, shown->file_buffer.end(), [](char16_t u) { return u == 0; }));
}

TEST_F(BatchOcrTextOutputTest, ACancelledExportDialogGivesNoPath) {
  // The script serves one call, so the second call below runs with nothing scripted.
  script_file_dialog(std::nullopt);
  EXPECT_EQ(choose_export_path(window_.hwnd, "t", "f", "x.txt"), std::nullopt);
  EXPECT_EQ(choose_export_path(window_.hwnd, "t", "f", "x.txt"), std::nullopt) << "nothing scripted cancels too";
}

struct WriteFailedCase {
  const char* name;
  const char* text;  // of "msg.ctl.write_failed"; none: the built-in zh table
  const char* expected;
};

class WriteFailedMessage : public ::testing::TestWithParam<WriteFailedCase> {};

// A case with a text puts it in a table of its own with no fallback; a null text takes the
// built-in Chinese table. The tables hold a pointer to the local one, which therefore has to
// outlive the call.
TEST_P(WriteFailedMessage, PutsTheTargetInTheText) {
  const WriteFailedCase& c = GetParam();
  UiStringTable table;
  table.code = "xx";
  if (c.text != nullptr) table.entries.emplace("msg.ctl.write_failed", c.text);
  const UiTables tables = c.text != nullptr ? UiTables{&table, nullptr} : ui_string_tables(UiLanguage::Zh);
  EXPECT_EQ(write_failed_message(tables, "/tmp/结果.txt"), c.expected);
}

// The first {} is replaced and a later one stays as written. Without a placeholder the target is
// added after a space, so the message still names it. The case names become part of the test names
// and must stay plain letters.
INSTANTIATE_TEST_SUITE_P(
    Texts, WriteFailedMessage,
    ::testing::Values(WriteFailedCase{"BuiltIn", nullptr, "写出失败:/tmp/结果.txt"},
                      WriteFailedCase{"OnlyTheFirstPlaceholder", "{} 写不了 {}", "/tmp/结果.txt 写不了 {}"},
                      WriteFailedCase{"NoPlaceholder", "Could not write", "Could not write /tmp/结果.txt"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BatchOcrTextOutputTest, APutOffCommandRemembersWhenAndOpensTheAccountPage) {
  const testdata::ScopedEnv install("TAVN_INSTALL_DIR", dir_.c_str());
  std::ofstream(dir_ / "tavn_settings") << "#!/bin/sh\n";
  std::filesystem::permissions(dir_ / "tavn_settings", std::filesystem::perms::owner_all);
  std::vector<std::vector<std::string>> started;
  // Keeps the arguments of each launch and reports success with process number 1. The list is
  // declared first because the hook writes to it by reference.
  const ScopedSettingsSpawn spawn([&](const std::filesystem::path&, const std::vector<std::string>& argv) {
    started.push_back(argv);
    return std::expected<std::int64_t, int>(1);
  });
  // Moves the clock off its starting value, so the remembered time must have been read during the
  // call.
  now_ += std::chrono::seconds(42);
  put_off_until_sign_in(window_);
  EXPECT_EQ(window_.pending_sign_in_action, now_);
  // One launch exactly, with the program's bare name as the first argument.
  EXPECT_EQ(started, (std::vector<std::vector<std::string>>{{"tavn_settings", "--page", "account"}}));
}

// The folder does not exist, so the launch fails. The command's time must be kept all the same,
// and the failure appears as a single warning with the full path and the system's reason.
TEST_F(BatchOcrTextOutputTest, AMissingSettingsProgramStillRemembersThePutOffCommand) {
  const testdata::ScopedEnv install("TAVN_INSTALL_DIR", (dir_ / "nowhere").c_str());
  put_off_until_sign_in(window_);
  EXPECT_EQ(window_.pending_sign_in_action, now_);
  EXPECT_EQ(log_.lines(LogLevel::Warn),
            std::vector<std::string>{"打开设置中心失败 " + (dir_ / "nowhere" / "tavn_settings").string() + "：No such file or directory"});
}

}  // namespace
}  // namespace tavn
