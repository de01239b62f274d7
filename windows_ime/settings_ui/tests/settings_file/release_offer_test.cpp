// SPDX-License-Identifier: Apache-2.0
// The about page's offer at once from version-check.json: only a check made for this API base and
// this machine's channel, holding a usable release newer than this build, offers anything, and
// nothing is asked of the network.
#include "settings_file/release_offer.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "temp_dir/temp_dir.h"

namespace tavn::settings_file {
namespace {

// Each table row starts from one good check, varies it, the machine or the file's tail, and runs
// the file through the same two steps: update_check_with_cache reads it for a base and a machine,
// and cached_release_if_newer judges the release it holds. Only the final outcome is compared, so
// a refused row does not tell which step turned it down. The second test covers the first step
// alone, with no file and with JSON that breaks off.
constexpr std::string_view kBase = "https://api.tavntype.invalid";
const std::string kSha(64, 'a');

// The check that every row starts from: with code 10200 it is offered on an X64 machine, so
// whatever a row alters is the sole reason for a refusal.
UpdateCheck check_with(std::uint32_t code) {
  ReleaseInfo release;
  release.version_code = code;
  release.version_name = "1.2.0";
  release.download_url = "https://dl.tavntype.invalid/TavnType-1.2.0.msi";
  release.sha256 = kSha;
  return UpdateCheck{std::string(kBase), "windows_mongolian", 1'798'675'200, release};
}

TEST(ReleaseOffer, OnlyAUsableNewerReleaseCheckedForThisBaseAndChannelIsOffered) {
  // A row that stops early gets X64, nothing appended and offered = false, so the short rows are
  // all refusals.
  const struct {
    const char* name;
    std::function<void(UpdateCheck&)> change;
    NativeMachine machine = NativeMachine::X64;
    std::string after;  // appended to the file's JSON
    bool offered = false;
  } cases[] = {
      {"api and channel match, release 10200", [](UpdateCheck&) {}, NativeMachine::X64, "", true},
      {"white space after the JSON", [](UpdateCheck&) {}, NativeMachine::X64, " \n\t", true},
      {"upper-case digest", [](UpdateCheck& c) { c.release->sha256 = std::string(64, 'A'); }, NativeMachine::X64, "", true},
      {"arm64 machine, arm64 channel", [](UpdateCheck& c) { c.channel = "windows_arm64_mongolian"; }, NativeMachine::Arm64, "", true},
      {"another api", [](UpdateCheck& c) { c.api = "https://other.invalid"; }},
      {"api with a trailing slash", [](UpdateCheck& c) { c.api += "/"; }},
      {"arm64 channel on x86_64", [](UpdateCheck& c) { c.channel = "windows_arm64_mongolian"; }},
      {"machine other", [](UpdateCheck&) {}, NativeMachine::Other},
      {"machine x86", [](UpdateCheck&) {}, NativeMachine::X86},
      {"versionCode 10199", [](UpdateCheck& c) { c.release->version_code = 10199; }},
      {"versionCode 0", [](UpdateCheck& c) { c.release->version_code = 0; }},
      {"sha256 of 63 chars", [](UpdateCheck& c) { c.release->sha256.pop_back(); }},
      {"sha256 not hex", [](UpdateCheck& c) { c.release->sha256[10] = 'g'; }},
      {"http url", [](UpdateCheck& c) { c.release->download_url = "http://dl.tavntype.invalid/t.msi"; }},
      {"no release", [](UpdateCheck& c) { c.release.reset(); }},
      {"text after the JSON", [](UpdateCheck&) {}, NativeMachine::X64, " x"},
      {"a second JSON value", [](UpdateCheck&) {}, NativeMachine::X64, "{}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const testdata::TempDir data;
    // Code 10200 is offered and 10199 is not, so the cut lies exactly between them; both numbers
    // must move when the build's own version does.
    UpdateCheck written = check_with(10200);
    c.change(written);
    testdata::write_file(data.file(std::string(kVersionCheckFileName)), version_check_json(written) + c.after);
    const auto cached = update_check_with_cache(data.path(), kBase, [&] { return c.machine; });
    // Two different refusals end as the same empty offer: no check accepted from the file, or an
    // accepted check whose release is not offered.
    const auto offer = cached ? cached_release_if_newer(*cached) : std::nullopt;
    // ASSERT, because the next line dereferences both optionals.
    ASSERT_EQ(offer.has_value(), c.offered);
    // Compared with what the row wrote, so the upper-case digest has to come back in upper case.
    if (c.offered) EXPECT_EQ(*offer, *written.release);
  }
}

TEST(ReleaseOffer, AMissingOrUnreadableFileOffersNothing) {
  const testdata::TempDir data;
  EXPECT_FALSE(update_check_with_cache(data.path(), kBase, [] { return NativeMachine::X64; }).has_value());
  testdata::write_file(data.file(std::string(kVersionCheckFileName)), "{\"api\":");
  EXPECT_FALSE(update_check_with_cache(data.path(), kBase, [] { return NativeMachine::X64; }).has_value());
}

}  // namespace
}  // namespace tavn::settings_file
