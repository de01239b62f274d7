// SPDX-License-Identifier: Apache-2.0
// The update check against the loopback server: which entry becomes the release, what is written,
// what each failure leaves behind, and what a request carries.
#include "net/update_check.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <optional>
#include <string>

#include "loopback_server/loopback_server.h"
#include "net/api_error.h"
#include "net/release_manifest.h"
#include "update_check_fixture.h"
#include "store/settings_store.h"

namespace tavn {
namespace {

using testdata::entry_members;
using testdata::kGoodSha;
using testdata::kGoodUrl;
using testdata::LoopbackReply;
using testdata::manifest;
using testdata::UpdateCheckFolder;

std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

ReleaseInfo minimal_release(std::uint32_t code, std::string_view sha = kGoodSha) {
  ReleaseInfo release;
  release.version_code = code;
  release.download_url = std::string(kGoodUrl);
  release.sha256 = std::string(sha);
  return release;
}

std::optional<std::string> file_bytes(const std::filesystem::path& path) {
  if (!std::filesystem::exists(path)) return std::nullopt;
  return testdata::read_file(path);
}

TEST(UpdateCheck, TheEntryOfThisMachineDecidesTheReleaseAndTheFileIsWrittenEitherWay) {
  const std::string arm_and_x64 = R"({"windows_mongolian":{)" + entry_members("10500") +
                                  R"(},"windows_arm64_mongolian":{)" + entry_members("10300") + "}}";
  const struct {
    const char* name;
    NativeMachine machine;
    std::string body;
    std::optional<ReleaseInfo> release;
    bool usable;  // false: the no-release text, the file still written
  } cases[] = {
      {"minimal newer", NativeMachine::X64, manifest("windows_mongolian", entry_members("10200")), minimal_release(10200), true},
      {"this build", NativeMachine::X64, manifest("windows_mongolian", entry_members("10199")), std::nullopt, true},
      {"older", NativeMachine::X64, manifest("windows_mongolian", entry_members("10100")), std::nullopt, true},
      {"upper-case sha", NativeMachine::X64, manifest("windows_mongolian", entry_members("10200", kGoodUrl, upper(kGoodSha))),
       minimal_release(10200, upper(kGoodSha)), true},
      {"arm64 key", NativeMachine::Arm64, arm_and_x64, minimal_release(10300), true},
      {"arm64 ignores x64", NativeMachine::Arm64, manifest("windows_mongolian", entry_members("10200")), std::nullopt, false},
      {"code 0", NativeMachine::X64, manifest("windows_mongolian", entry_members("0")), std::nullopt, false},
      {"plain http", NativeMachine::X64, manifest("windows_mongolian", entry_members("10200", "http://dl.example/t.msi")),
       std::nullopt, false},
      {"scheme only", NativeMachine::X64, manifest("windows_mongolian", entry_members("10200", "https:/")), std::nullopt, false},
      {"63 digits", NativeMachine::X64, manifest("windows_mongolian", entry_members("10200", kGoodUrl, kGoodSha.substr(1))),
       std::nullopt, false},
      {"g", NativeMachine::X64,
       manifest("windows_mongolian", entry_members("10200", kGoodUrl, "g" + std::string(kGoodSha.substr(1)))),
       std::nullopt, false},
      {"no entry", NativeMachine::X64, R"({"linux":{}})", std::nullopt, false},
      {"null entry", NativeMachine::X64, R"({"windows_mongolian":null})", std::nullopt, false},
      {"not an object", NativeMachine::X64, R"([{"windows_mongolian":{}}])", std::nullopt, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testdata::LoopbackHttpServer server(testdata::replies_in_order({LoopbackReply(200, c.body)}));
    UpdateCheckFolder folder(c.machine);
    const std::string base = server.base_url() + "/";
    const Result<UpdateCheck> result = check_for_update(base, folder.env());
    const std::string channel(*update_channel_key(c.machine));
    const UpdateCheck expected{base, channel, static_cast<std::uint64_t>(testdata::kNowSeconds), c.release};
    if (c.usable) {
      ASSERT_TRUE(result) << result.error();
      EXPECT_EQ(*result, expected);
    } else {
      ASSERT_FALSE(result);
      EXPECT_EQ(result.error(), kNoReleaseText);
    }
    const Result<UpdateCheck> written = parse_version_check(testdata::read_file(folder.file()));
    ASSERT_TRUE(written) << written.error();
    EXPECT_EQ(*written, expected);
  }
}

TEST(UpdateCheck, FailuresBeforeTheWriteLeaveTheOldFileAsItWas) {
  const std::string big(kResponseBodyLimit + 1, ' ');
  const struct {
    const char* name;
    NativeMachine machine;
    LoopbackReply reply;
    std::string error_start;  // the whole text when exact
    bool exact;
  } cases[] = {
      {"x86", NativeMachine::X86, LoopbackReply(200, "not json"), std::string(kX86MachineText), true},
      {"other", NativeMachine::Other, LoopbackReply(200, "not json"), std::string(kUnknownMachineText), true},
      {"404", NativeMachine::X64, LoopbackReply(404, manifest("windows_mongolian", entry_members("10200"))), "版本检查失败：", false},
      {"500 on x86", NativeMachine::X86, LoopbackReply(500, ""), "版本检查失败：", false},
      {"too long", NativeMachine::X64, LoopbackReply(200, big), "读取版本清单失败：", false},
      {"not json", NativeMachine::X64, LoopbackReply(200, "{\"windows_mongolian\":"), "版本清单解析失败：", false},
      {"negative", NativeMachine::X64, LoopbackReply(200, manifest("windows_mongolian", R"("versionCode":-1)")),
       "windows_mongolian 段字段不符：invalid type: integer `-1`, expected u32 at line 1 column ", false},
      {"text code", NativeMachine::X64, LoopbackReply(200, manifest("windows_mongolian", R"("versionCode":"10200")")),
       "windows_mongolian 段字段不符：invalid type: string \"10200\", expected u32 at line 1 column ", false},
      {"arm64 key", NativeMachine::Arm64, LoopbackReply(200, manifest("windows_arm64_mongolian", R"("size":-5)")),
       "windows_arm64_mongolian 段字段不符：invalid type: integer `-5`, expected u64", false},
      {"twice", NativeMachine::X64,
       LoopbackReply(200, manifest("windows_mongolian", R"("versionCode":10200,"versionCode":10300)")),
       "windows_mongolian 段字段不符：duplicate field `versionCode` at line 1 column ", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testdata::LoopbackHttpServer server(testdata::replies_in_order({c.reply}));
    UpdateCheckFolder folder(c.machine);
    const std::string old = R"({"api":"old","channel":"windows_mongolian","at":1,"release":null})";
    testdata::write_file(folder.file(), old);
    const Result<UpdateCheck> result = check_for_update(server.base_url(), folder.env());
    ASSERT_FALSE(result);
    if (c.exact) {
      EXPECT_EQ(result.error(), c.error_start);
    } else {
      EXPECT_TRUE(result.error().starts_with(c.error_start)) << result.error();
      EXPECT_GT(result.error().size(), c.error_start.size()) << result.error();
    }
    EXPECT_EQ(file_bytes(folder.file()), old);
    EXPECT_EQ(server.requests().size(), 1U);
  }
}

TEST(UpdateCheck, ABodyOfTenMebibytesIsReadAndOneByteMoreIsNot) {
  std::string exact = "{}";
  exact.resize(kResponseBodyLimit, ' ');
  for (const bool longer : {false, true}) {
    SCOPED_TRACE(longer);
    testdata::LoopbackHttpServer server(testdata::replies_in_order({LoopbackReply(200, exact + (longer ? " " : ""))}));
    UpdateCheckFolder folder;
    const Result<UpdateCheck> result = check_for_update(server.base_url(), folder.env());
    ASSERT_FALSE(result);
    if (longer) {
      EXPECT_TRUE(result.error().starts_with("读取版本清单失败：")) << result.error();
      EXPECT_FALSE(std::filesystem::exists(folder.file()));
    } else {
      EXPECT_EQ(result.error(), kNoReleaseText);
      EXPECT_TRUE(std::filesystem::exists(folder.file()));
    }
  }
}

TEST(UpdateCheck, AServerThatDoesNotAnswerInTimeFailsTheCheck) {
  testdata::LoopbackHttpServer server(testdata::replies_in_order({LoopbackReply::silent_reply()}));
  UpdateCheckFolder folder;
  UpdateCheckEnv env = folder.env();
  env.whole_call_limit = std::chrono::milliseconds(200);
  const Result<UpdateCheck> result = check_for_update(server.base_url(), env);
  ASSERT_FALSE(result);
  EXPECT_TRUE(result.error().starts_with("版本检查失败：")) << result.error();
  EXPECT_FALSE(std::filesystem::exists(folder.file()));
}

TEST(UpdateCheck, OfflineModeSendsNothingAndWritesNothing) {
  testdata::LoopbackHttpServer server(testdata::replies_in_order({LoopbackReply(200, "{}")}));
  UpdateCheckFolder folder;
  set_offline_mode_switch(true);
  const Result<UpdateCheck> result = check_for_update(server.base_url(), folder.env());
  set_offline_mode_switch(false);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), "单机模式已开启，联网功能不可用");
  EXPECT_TRUE(server.requests().empty());
  EXPECT_FALSE(std::filesystem::exists(folder.file()));
}

TEST(UpdateCheck, TheRequestGoesToTheManifestWithTheUpdaterUserAgentAlone) {
  testdata::LoopbackHttpServer server(
      testdata::replies_in_order({LoopbackReply(200, manifest("windows_mongolian", entry_members("10199")))}));
  UpdateCheckFolder folder;
  const std::string base = server.base_url() + "//";
  ASSERT_TRUE(check_for_update(base, folder.env()));
  ASSERT_EQ(server.requests().size(), 1U);
  const testdata::LoopbackRequest seen = server.requests().front();
  EXPECT_EQ(seen.method, "GET");
  EXPECT_EQ(seen.target, "/ime/version.json");
  EXPECT_EQ(seen.header("user-agent"), "TavnType-Updater/1.1.99");
  // What the transport itself adds (Host, Accept) may be there; nothing of the API agent's.
  for (const auto& [name, value] : seen.headers) {
    EXPECT_TRUE(same_header_name(name, "host") || same_header_name(name, "accept") ||
                same_header_name(name, "user-agent"))
        << name << ": " << value;
  }
  EXPECT_EQ(parse_version_check(testdata::read_file(folder.file()))->api, base);
}

TEST(UpdateCheck, TheFileIsCompactWithEveryReleaseMemberInItsOrder) {
  const std::string members = R"("notes":"修复\n\"引号\"","minSupportedCode":10100,"size":123456789012,)"
                              R"("versionName":"1.2.0","extra":[1,2],)" +
                              entry_members("10200");
  testdata::LoopbackHttpServer server(testdata::replies_in_order({LoopbackReply(200, manifest("windows_mongolian", members))}));
  UpdateCheckFolder folder;
  const Result<UpdateCheck> result = check_for_update(server.base_url(), folder.env());
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(testdata::read_file(folder.file()),
            R"({"api":")" + server.base_url() +
                R"(","channel":"windows_mongolian","at":1798675200,"release":{"versionCode":10200,"versionName":"1.2.0",)"
                R"("downloadUrl":"https://dl.example/tavn.msi","sha256":")" +
                std::string(kGoodSha) +
                R"(","size":123456789012,"notes":"修复\n\"引号\"","minSupportedCode":10100}})");
}

TEST(UpdateCheck, AClockBefore1970IsWrittenAsZero) {
  testdata::LoopbackHttpServer server(
      testdata::replies_in_order({LoopbackReply(200, manifest("windows_mongolian", entry_members("10199")))}));
  UpdateCheckFolder folder;
  folder.now_seconds = -5;
  const Result<UpdateCheck> result = check_for_update(server.base_url(), folder.env());
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(result->at, 0U);
}

TEST(UpdateCheck, AFailedWriteIsTheSystemsTextAndLeavesWhatWasThere) {
  testdata::LoopbackHttpServer server(
      testdata::replies_in_order({LoopbackReply(200, manifest("windows_mongolian", entry_members("10200")))}));
  testdata::TempDir outer;
  const std::filesystem::path not_a_folder = outer.file("data");
  testdata::write_file(not_a_folder, "plain file");
  UpdateCheckFolder folder;
  UpdateCheckEnv env = folder.env();
  env.data_dir = not_a_folder;
  const Result<UpdateCheck> result = check_for_update(server.base_url(), env);
  ASSERT_FALSE(result);
  EXPECT_NE(result.error().find("(os error "), std::string::npos) << result.error();
  EXPECT_EQ(testdata::read_file(not_a_folder), "plain file");
}

}  // namespace
}  // namespace tavn
