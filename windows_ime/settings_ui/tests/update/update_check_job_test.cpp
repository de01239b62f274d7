// SPDX-License-Identifier: Apache-2.0
// The about page's update texts and its fresh check against a loopback API: what each answer of the
// manifest makes the page show, with the API base the check was made for.
#include "update/update_check_job.h"

#include <gtest/gtest.h>

#include <string>

#include "../../../service/tests/net/update_check_fixture.h"
#include "../../../service/tests/settings/recording_log.h"
#include "loopback_server/loopback_server.h"
#include "net/release_manifest.h"
#include "update/update_messages.h"

namespace tavn::settings_update {
namespace {

using testdata::LoopbackReply;

// Checks the update texts on tables built in memory, then the whole check job over HTTP. The
// tables come from table_of() and travel by address in UiTables, so they have to outlive the calls
// that read them. For the job, a loopback server gives one prepared reply, and the returned event,
// the request the server saw and the log are compared with the case. The expected texts take the
// running build to be 1.1.99.
UiStringTable table_of(std::map<std::string, std::string, std::less<>> entries) {
  UiStringTable table;
  table.code = "zh";
  table.entries = std::move(entries);
  return table;
}

const UiStringTable kTexts = table_of({
    {"msg.update.uptodate", "已是最新版本 {}"},
    {"msg.update.available", "发现新版本 {}（当前 {}）"},
    {"msg.update.failed", "检查更新失败"},
});

// One version fills one placeholder, so "最新 {} {}" becomes "最新 1.1.99 {}". An up-to-date text
// without a placeholder gets a space and the version at its end, while the text for a new release
// is left as it is. A key missing from the table stands in as its own text and then follows the
// same rules.
TEST(UpdateMessages, TheBuildsVersionFillsTheTextOrFollowsIt) {
  const struct {
    const char* name;
    std::map<std::string, std::string, std::less<>> entries;
    std::string up_to_date;
    std::string available;
  } cases[] = {
      {"placeholders", {{"msg.update.uptodate", "最新 {} {}"}, {"msg.update.available", "新 {} 旧 {}"}},
       "最新 1.1.99 {}", "新 1.2.0 旧 1.1.99"},
      {"no placeholder", {{"msg.update.uptodate", "Up to date"}, {"msg.update.available", "New!"}},
       "Up to date 1.1.99", "New!"},
      {"missing keys", {}, "msg.update.uptodate 1.1.99", "msg.update.available"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const UiStringTable table = table_of(c.entries);
    const UiTables texts{&table, nullptr};
    EXPECT_EQ(up_to_date_message(texts), c.up_to_date);
    EXPECT_EQ(available_message(texts, "1.2.0"), c.available);
  }
}

// The release's name comes from the server: a "{}" in it is text, and the build's version goes to
// the catalog text's own second placeholder.
TEST(UpdateMessages, APlaceholderInTheReleasesNameIsNotFilled) {
  // Filling the placeholders one after another from the start of the text would give "新 2.0-1.1.99
  // 旧 {}", since the name's own "{}" comes before the catalog's second one.
  const UiStringTable table = table_of({{"msg.update.available", "新 {} 旧 {}"}});
  EXPECT_EQ(available_message(UiTables{&table, nullptr}, "2.0-{}"), "新 2.0-{} 旧 1.1.99");
}

// The name stays 1.2.0 whatever the code. With code 10199 the page still has to say 1.1.99, which
// shows that the up-to-date text takes the build's version and not the manifest's name.
std::string manifest_for(std::uint32_t code) {
  ReleaseInfo release;
  release.version_code = code;
  release.version_name = "1.2.0";
  release.download_url = std::string(testdata::kGoodUrl);
  release.sha256 = std::string(testdata::kGoodSha);
  std::string entry;
  append_release_json(entry, release);
  return "{\"windows_mongolian\":" + entry + "}";
}

TEST(UpdateCheckJob, EachAnswerOfTheApiGivesItsTextWithTheBaseItWasAskedOf) {
  const UiStringTable no_placeholder = table_of({{"msg.update.uptodate", "已是最新版本"}});
  const struct {
    const char* name;
    LoopbackReply reply;
    const UiStringTable* texts;
    std::string message;
    bool warned;
  } cases[] = {
      {"fetch fails", LoopbackReply(500, "down"), &kTexts, "检查更新失败", true},
      {"this build", LoopbackReply(200, manifest_for(10199)), &kTexts, "已是最新版本 1.1.99", false},
      {"this build, no placeholder", LoopbackReply(200, manifest_for(10199)), &no_placeholder, "已是最新版本 1.1.99",
       false},
      {"newer", LoopbackReply(200, manifest_for(10200)), &kTexts, "发现新版本 1.2.0（当前 1.1.99）", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new server for each case keeps the request count below at exactly this check's own.
    testdata::LoopbackHttpServer server(testdata::replies_in_order({c.reply}));
    testdata::UpdateCheckFolder folder;
    RecordingLog log;
    const std::string base = server.base_url();
    const JobEvent event = update_check_job(
        base, UiTables{c.texts, nullptr}, [&](std::string_view api) { return check_for_update(api, folder.env()); },
        log);
    EXPECT_EQ(event.message, c.message);
    const auto* checked = std::get_if<settings_control::job_event::UpdateChecked>(&event.payload);
    ASSERT_NE(checked, nullptr);
    EXPECT_EQ(checked->api_base, base);
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].target, kManifestPath);
    // A failed check still returns an UpdateChecked event with its base; the reason goes to the
    // log, where just the start of the line is fixed.
    if (c.warned) {
      ASSERT_EQ(log.lines.size(), 1u);
      EXPECT_EQ(log.lines[0].first, LogLevel::Warn);
      EXPECT_TRUE(log.lines[0].second.starts_with("版本检查失败")) << log.lines[0].second;
    } else {
      EXPECT_TRUE(log.lines.empty());
    }
  }
}

}  // namespace
}  // namespace tavn::settings_update
