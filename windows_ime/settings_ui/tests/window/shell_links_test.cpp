// SPDX-License-Identifier: Apache-2.0
// The link opener's gate and the desktop opener itself: only https and mailto links (and the data
// folder's own URL) reach the opener, always as its one argument.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/shell_open.h"
#include "net/api_url.h"
#include "window/legal_links.h"
#include "window/shell_links.h"

namespace tavn::settings_window {
namespace {

// A replaced link opener records each target it is handed and returns a preset answer, so the gate
// tests can compare both the outcome and the exact string that got through. The escaping and
// origin helpers are called directly, as plain text functions. The last fixture leaves the
// recording opener aside: it writes small shell scripts into a directory of its own and has
// run_opener start them as real child processes, judging by exit status, by what the script wrote
// and by a counted wait.
class LinkOpenerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The lambda captures the fixture, so it must not outlive it: the opener returned here is kept
    // and put back in TearDown.
    previous_ = set_link_opener([this](const std::string& target) {
      spawned_.push_back(target);
      return answer_;
    });
  }
  void TearDown() override { set_link_opener(previous_); }

  UiTables texts_ = ui_string_tables(UiLanguage::En);
  std::vector<std::string> spawned_;
  // The target is recorded before this is returned, so a failed attempt still shows up in
  // spawned_.
  bool answer_ = true;
  LinkOpener previous_;
};

TEST_F(LinkOpenerTest, OnlyLowerCaseHttpsLinksAreOpened) {
  const std::string refused = localized_text(texts_, "msg.ctl.https_only");
  for (const char* link : {"HTTPS://x", "http://x", "javascript:x", "https:/x", "", "file:///etc/passwd",
                           "mailto:someone@x"}) {
    EXPECT_EQ(open_web_link(texts_, link), (LinkOutcome{true, refused})) << link;
  }
  // Checked before the accepted link below, because spawned_ keeps growing through the test.
  EXPECT_TRUE(spawned_.empty()) << "a refused link never reaches the opener";
  EXPECT_EQ(open_web_link(texts_, "https://x"), LinkOutcome{});
  EXPECT_EQ(spawned_, std::vector<std::string>{"https://x"});
}

TEST_F(LinkOpenerTest, TheGateLetsOnlyHttpsAndMailLinksThrough) {
  const std::string refused = localized_text(texts_, "msg.ctl.https_only");
  // "-h" and "--help" would be read as options by a program that got them as its argument.
  for (const char* target : {"/home/user", "file:///tmp", "xdg-open", "-h", "--help", "ftp://x", "Mailto:x"}) {
    EXPECT_EQ(shell_open(texts_, target), (LinkOutcome{true, refused})) << target;
  }
  EXPECT_TRUE(spawned_.empty());
  EXPECT_FALSE(shell_open(texts_, "mailto:a@b?subject=x").error);
  // The gate looks at how the link begins and passes the rest on unchanged, space and semicolon
  // included.
  EXPECT_FALSE(shell_open(texts_, "https://a b;c").error);
  EXPECT_EQ(spawned_, (std::vector<std::string>{"mailto:a@b?subject=x", "https://a b;c"}));
}

TEST_F(LinkOpenerTest, AnOpenerFailureNamesTheTarget) {
  answer_ = false;
  EXPECT_EQ(open_web_link(texts_, "https://x/y"),
            (LinkOutcome{true, fill_placeholders(localized_text(texts_, "msg.ctl.open_failed"), {"https://x/y"})}));
}

TEST_F(LinkOpenerTest, TheDataFolderOpensAsAnEncodedFileUrlAndFailsWithItsPath) {
  EXPECT_EQ(open_data_folder(texts_, "/home/a b/数据%"), LinkOutcome{});
  // Escaping works on UTF-8 bytes: 数 is the three bytes E6 95 B0 and becomes %E6%95%B0, the space
  // %20 and the percent sign %25, while the slashes stay.
  EXPECT_EQ(spawned_, std::vector<std::string>{"file:///home/a%20b/%E6%95%B0%E6%8D%AE%25"});
  answer_ = false;
  // The message carries the plain path the user knows, not the encoded URL the opener was given.
  EXPECT_EQ(open_data_folder(texts_, "/d;x"),
            (LinkOutcome{true, fill_placeholders(localized_text(texts_, "msg.ctl.open_failed"), {"/d;x"})}));
  EXPECT_EQ(spawned_.back(), "file:///d%3Bx") << "a shell-special byte is never passed bare";
  // A relative data root (a relative TAVN_DATA_DIR) is opened where it lies, not as a host.
  const std::string here = std::filesystem::current_path().string();
  EXPECT_EQ(folder_file_url("TavnType"), "file://" + percent_encode_unreserved(here, "/") + "/TavnType");
}

TEST(PercentEncodingTest, EveryByteOutsideTheUnreservedSetIsEscaped) {
  struct Case { std::string_view text, encoded; };
  // The byte FF is not valid UTF-8 on its own, so this case shows that bytes are escaped without
  // being decoded into characters.
  for (const Case& c : {Case{" ", "%20"}, Case{"\n", "%0A"}, Case{"中", "%E4%B8%AD"}, Case{"~-._", "~-._"},
                        Case{"aZ09", "aZ09"}, Case{"&=?/%+", "%26%3D%3F%2F%25%2B"}, Case{"\x7f\xff", "%7F%FF"}}) {
    EXPECT_EQ(percent_encode_unreserved(c.text), c.encoded) << c.text;
  }
  // The second argument lists bytes to leave bare besides the unreserved ones.
  EXPECT_EQ(percent_encode_unreserved("/a b/", "/"), "/a%20b/");
}

TEST(LegalLinksTest, ThePagesLiveAtTheApiBasesOrigin) {
  struct Case { std::string_view base, origin; };
  // Path and query are cut off and a port is kept. The scheme is copied as it stands, so http
  // stays http.
  for (const Case& c : {Case{"https://api.example.test/v1/", "https://api.example.test"},
                        Case{"https://api.example.test:8443", "https://api.example.test:8443"},
                        Case{"https://h?q=1", "https://h"}, Case{"http://h/x", "http://h"}}) {
    EXPECT_EQ(link_origin(c.base), c.origin) << c.base;
  }
  EXPECT_EQ(maker_site_link("https://h:1/api", kTermsPath), "https://h:1/ime/legal/terms.html");
}

// The real opener, with small programs standing in for xdg-open.
class OpenerProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test name keeps tests of one run apart. The seed can repeat between runs, so leftovers
    // are removed before the directory is made.
    dir_ = std::filesystem::temp_directory_path() /
           ("tavn-opener-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string script(const std::string& name, const std::string& body) {
    const std::filesystem::path path = dir_ / name;
    // The temporary stream closes at the end of this statement. The script must be closed before
    // it is started, since Linux refuses to execute a file still open for writing.
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    ::chmod(path.c_str(), 0755);
    return path.string();
  }
  // A file that does not exist reads as an empty string, so a script that never ran fails the
  // comparison.
  static std::string read(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::filesystem::path dir_;
};

TEST_F(OpenerProcessTest, TheTargetReachesTheOpenerAsItsOneArgument) {
  const std::filesystem::path seen = dir_ / "seen";
  settings_platform::OpenerRun run;
  // The script writes its argument count, a bar and the first argument. A target split at its
  // space would change the count.
  run.program = script("opener", "printf '%s|%s' \"$#\" \"$1\" > '" + seen.string() + "'");
  // Were a shell to read this, the semicolon would end one command and touch would create the file
  // "pwned".
  const std::string target = "https://a b;touch " + (dir_ / "pwned").string() + ";$(id)`id`";
  EXPECT_TRUE(settings_platform::run_opener(target, run));
  EXPECT_EQ(read(seen), "1|" + target);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "pwned")) << "no shell ever reads the target";
}

TEST_F(OpenerProcessTest, MissingFailingOrSlowOpenersAreFailures) {
  settings_platform::OpenerRun run;
  run.program = (dir_ / "no-such-opener").string();
  EXPECT_FALSE(settings_platform::run_opener("https://x", run)) << "missing";
  run.program = script("fails", "exit 3");
  EXPECT_FALSE(settings_platform::run_opener("https://x", run)) << "non-zero status";
  run.program = script("succeeds", "exit 0");
  EXPECT_TRUE(settings_platform::run_opener("https://x", run));

  // A sleeper that only counts: the opener that never ends is given up at the limit.
  std::chrono::milliseconds slept{0};
  run.program = "sleep";  // the target "3" is its argument: three seconds
  // No real time passes here: the steps are only added up until they reach wait_limit.
  run.sleep = [&slept](std::chrono::milliseconds step) { slept += step; };
  const auto started = std::chrono::steady_clock::now();
  EXPECT_FALSE(settings_platform::run_opener("3", run)) << "no exit within the limit";
  EXPECT_GE(slept, run.wait_limit);
  // Under one second of real time shows that run_opener did not stay for the three-second child.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
}

}  // namespace
}  // namespace tavn::settings_window
