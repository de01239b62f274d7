// SPDX-License-Identifier: Apache-2.0
// The sync page's jobs against tavn-fake-api over loopback TLS: what each asks, with which token,
// what it makes of the answers, and what it leaves unsent.
#include "control/sync_jobs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <variant>
#include <vector>

#include "fake_api_fixture.h"

namespace tavn::settings_control {
namespace {

namespace ev = job_event;
using settings_model::DeviceItem;

constexpr std::string_view kHealth = "/api/v1/sync/health";
constexpr std::string_view kDevices = "/api/v1/devices";
constexpr std::string_view kAllHealthy = R"({"devices":true,"clip":true,"phrases_v2":false,"lexicon":true,"ws":true})";
constexpr std::string_view kUnavailable = "The sync service cannot be reached right now; please try again later";
constexpr std::string_view kSignedOut = "请先登录";
constexpr std::string_view kOffline = "单机模式已开启，联网功能不可用";
constexpr std::string_view kFailed = "操作失败，请重试";
constexpr std::string_view kRemoved = "Device removed";

// Request lines as request_lines() reports them, method and path in one string. They are
// std::string, unlike the views above, so they fit straight into the expected
// std::vector<std::string> values.
const std::string kGetHealth = "GET /api/v1/sync/health";
const std::string kGetDevices = "GET /api/v1/devices";

// Takes the overview out of an event. A wrong payload records a test failure with the event's kind
// and yields a default overview, so the caller's later checks still run instead of reading through
// a null pointer.
ev::SyncOverview overview_of(const JobEvent& event) {
  const auto* overview = std::get_if<ev::SyncOverview>(&event.payload);
  EXPECT_NE(overview, nullptr) << "kind " << static_cast<int>(event.kind());
  return overview != nullptr ? *overview : ev::SyncOverview{};
}

// Binary mode keeps Windows from translating line endings, so comparing two results compares the
// stored bytes themselves. A file that cannot be opened gives an empty string.
std::string file_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class SyncJobsTest : public testing::FakeApiTest {
 protected:
  // Health must report devices as on before the list is asked for, so both replies are set
  // together. phrases_v2 is off in that health, which lets a test tell flags that were read from
  // flags that were simply all turned on.
  void serve_devices(std::string_view list) {
    api().canned("GET", kHealth, kAllHealthy);
    api().canned("GET", kDevices, list);
  }
  DeviceRemoval removal(std::string device_id, bool this_computer) const {
    return DeviceRemoval{api().base_url(), std::move(device_id), std::string(kRemoved), this_computer};
  }
};

// The flags stand in the order devices, clip, phrases_v2, lexicon, ws. In the first case "true" is
// text and leaves devices off, while clip and lexicon are still read, giving {false, true, false,
// true, false}. In each case the page is unavailable because devices is off, whatever the other
// flags say.
TEST_F(SyncJobsTest, HealthWithoutDevicesOfferedIsUnavailableAndAsksForNoDevice) {
  api().sign_in("tok");
  const struct {
    const char* name;
    std::optional<std::string_view> health;  // none: no canned body, the fake API answers 404
    SyncHealth flags;
  } cases[] = {
      {"devices as text", R"({"devices":"true","clip":true,"lexicon":true})", {false, true, false, true, false}},
      {"devices false", R"({"devices":false,"ws":true})", {false, false, false, false, true}},
      {"not an object", R"([true])", {}},
      {"404", std::nullopt, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A canned body stays on disk until it is removed. Without this step the 404 case would be
    // answered with the previous case's [true].
    std::filesystem::remove(dir_ / "api" / "GET" / "api" / "v1" / "sync" / "health.json");
    if (c.health) api().canned("GET", kHealth, *c.health);
    // The fake API's request log grows over all the cases, so the count before the call marks
    // where this case's own requests begin.
    const std::size_t asked_before = api().requests().size();
    const JobEvent event = load_sync_page(api().base_url());
    EXPECT_EQ(event.message, kUnavailable);
    const ev::SyncOverview overview = overview_of(event);
    EXPECT_FALSE(overview.available);
    EXPECT_EQ(overview.features, c.flags);
    EXPECT_TRUE(overview.devices.empty());
    const std::vector<std::string> lines = api().request_lines();
    // Only the tail of the log belongs to this case. It must hold the health request alone, which
    // shows that the device list was not asked for once health left devices off.
    EXPECT_EQ(std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(asked_before), lines.end()),
              std::vector<std::string>{kGetHealth});
  }
}

// Items that hold an object instead of an array give an empty list, not an error. The revoked "b"
// is dropped, while the number 5 stays as an empty entry in its place, so a list of two entries
// gives two devices.
TEST_F(SyncJobsTest, TheDeviceListKeepsTheReplysOrderAndDropsRevokedEntries) {
  api().sign_in("tok");
  const struct {
    const char* name;
    const char* list;
    std::vector<DeviceItem> devices;
  } cases[] = {
      {"items an object", R"({"items":{"device_id":"a"}})", {}},
      {"an object with items",
       R"({"items":[{"device_id":"a","name":"Desk","platform":"windows","current":true},{"device_id":"b","revoked":true}]})",
       {{"a", "windows", "Desk", "", "", true, false}}},
      {"a bare array with a number", R"([{"device_id":"z","model":"Pixel"},5])",
       {{"z", "", "", "Pixel", "", false, false}, {}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    serve_devices(c.list);
    const JobEvent event = sync_page_job(api().base_url());
    EXPECT_EQ(event.message, "");
    const ev::SyncOverview overview = overview_of(event);
    // Available follows from the health reply, so it holds even in the first case, where the list
    // comes out empty.
    EXPECT_TRUE(overview.available);
    EXPECT_EQ(overview.features, (SyncHealth{true, true, false, true, true}));
    EXPECT_EQ(overview.devices, c.devices);
  }
  // Both requests carry the token.
  for (const testdata::LoopbackRequest& request : api().requests()) {
    EXPECT_EQ(request.header("authorization"), "Bearer tok");
  }
}

// Signed out is not an error for the page itself: the message is empty and the service counts as
// available, with no devices. The jobs that act on a device or fetch a code need the login and
// stop before sending.
TEST_F(SyncJobsTest, NotSignedInTheHealthIsAskedWithoutATokenAndNothingElseIsSent) {
  // A list with one device is ready to be served, so the empty result below means that it was not
  // fetched.
  serve_devices(R"([{"device_id":"a"}])");
  const JobEvent page = load_sync_page(api().base_url());
  EXPECT_EQ(page.message, "");
  EXPECT_TRUE(overview_of(page).available);
  EXPECT_TRUE(overview_of(page).devices.empty());
  ASSERT_EQ(api().request_lines(), std::vector<std::string>{kGetHealth});
  EXPECT_EQ(api().requests()[0].header("authorization"), std::nullopt);

  EXPECT_EQ(rename_device_job(api().base_url(), "a", "New name").message, kSignedOut);
  EXPECT_EQ(remove_device_job(removal("a", false)).message, kSignedOut);
  const JobEvent pairing = pairing_code_job(api().base_url());
  EXPECT_EQ(pairing.message, "");
  // The pairing job reports its refusal in the payload's text and leaves the event's message
  // empty, unlike rename and remove, which use the message.
  EXPECT_EQ(std::get<ev::PairingCode>(pairing.payload).text, kSignedOut);
  // The one request is still the page's health request from above; the three refused jobs added
  // none.
  EXPECT_EQ(api().request_lines().size(), 1U);
}

// There is a login and there are replies to serve, so the offline switch is the one thing that can
// keep these jobs from sending.
TEST_F(SyncJobsTest, OfflineModeSendsNothing) {
  api().sign_in("tok");
  serve_devices("[]");
  set_offline_mode_switch(true);
  const JobEvent page = load_sync_page(api().base_url());
  EXPECT_EQ(page.message, kOffline);
  EXPECT_FALSE(overview_of(page).available);
  EXPECT_EQ(rename_device_job(api().base_url(), "a", "New").message, kOffline);
  // Marked as this computer, because a successful removal would delete the login. The account file
  // checked at the end must still exist, since no revoke was sent.
  EXPECT_EQ(remove_device_job(removal("a", true)).message, kOffline);
  EXPECT_EQ(std::get<ev::PairingCode>(pairing_code_job(api().base_url()).payload).text, kOffline);
  EXPECT_TRUE(api().requests().empty());
  EXPECT_TRUE(std::filesystem::exists(api().account_path()));
}

// Health is fully on here, yet the failed list resets every flag and the availability. The page
// therefore does not show a half-loaded state, and the message is the detail text from the
// server's reply.
TEST_F(SyncJobsTest, AFailedDeviceListShowsItsTextAndClearsTheHealth) {
  api().sign_in("tok");
  api().canned("GET", kHealth, kAllHealthy);
  // No device list: 404 {"detail":"not found"}.
  const JobEvent event = load_sync_page(api().base_url());
  EXPECT_EQ(event.message, "not found");
  const ev::SyncOverview overview = overview_of(event);
  EXPECT_FALSE(overview.available);
  EXPECT_EQ(overview.features, SyncHealth{});
  EXPECT_EQ(api().request_lines(), (std::vector<std::string>{kGetHealth, kGetDevices}));
}

// The scheme decides, not the host: a name and a numeric address with a port are both turned down.
// The caller sees the ordinary network failure text, for the page and for a rename alike.
TEST_F(SyncJobsTest, AnAddressThatIsNotHttpsIsRefusedBeforeTheTokenIsSent) {
  // The login gives the jobs a token that they could send, which is what this test is about.
  api().sign_in("tok");
  for (const std::string address : {"http://example.test", "http://192.0.2.1:8080"}) {
    SCOPED_TRACE(address);
    EXPECT_EQ(load_sync_page(address).message, "网络连接失败，请检查网络后重试");
    EXPECT_EQ(rename_device_job(address, "a", "New").message, "网络连接失败，请检查网络后重试");
  }
  EXPECT_TRUE(api().requests().empty());
}

TEST_F(SyncJobsTest, ANameOfWhiteSpaceAloneSendsNothing) {
  api().sign_in("tok");
  // The last name mixes a tab, the ideographic space U+3000 and a plain space, so trimming has to
  // know more than the ASCII white space.
  for (const std::string_view name : {"", "   ", "\t\u3000 "}) {
    EXPECT_EQ(rename_device_job(api().base_url(), "a", name).message, "Type the new name first") << name;
  }
  EXPECT_TRUE(api().requests().empty());
}

// The order matters: the PATCH goes first, then health and the list are loaded again, so the event
// carries the list as it stands after the change. "  Study \n" goes out as {"name":"Study"}.
TEST_F(SyncJobsTest, ARenameSendsTheTrimmedNameThenBringsTheRefreshedList) {
  api().sign_in("tok");
  serve_devices(R"([{"device_id":"a","name":"Study"}])");
  api().canned("PATCH", "/api/v1/devices/a", "{}");
  const JobEvent event = rename_device_job(api().base_url(), "a", "  Study \n");
  EXPECT_EQ(event.message, "");
  EXPECT_EQ(overview_of(event).devices, (std::vector<DeviceItem>{{"a", "", "Study", "", "", false, false}}));
  EXPECT_EQ(api().request_lines(), (std::vector<std::string>{"PATCH /api/v1/devices/a", kGetHealth, kGetDevices}));
  const testdata::LoopbackRequest patch = api().requests()[0];
  EXPECT_EQ(patch.body, R"({"name":"Study"})");
  EXPECT_EQ(patch.header("authorization"), "Bearer tok");
  EXPECT_EQ(patch.header("content-type"), "application/json; charset=utf-8");
}

// A 401 gives the sign-in text but does not sign the user out locally. The removal is marked as
// this computer, the case in which a success would have deleted the account file.
TEST_F(SyncJobsTest, ARefusedTokenShowsItsTextAndLeavesTheLoginAsItWas) {
  api().sign_in("tok");
  const std::string stored = file_bytes(api().account_path());
  // The handler answers every request itself, so no canned replies are needed. Its body has no
  // detail text, so the message has to come from the status.
  api().on_request([](const testdata::LoopbackRequest&) { return testdata::LoopbackReply(401, "{}"); });
  EXPECT_EQ(rename_device_job(api().base_url(), "a", "New").message, kSignedOut);
  EXPECT_EQ(remove_device_job(removal("a", true)).message, kSignedOut);
  EXPECT_EQ(std::get<ev::PairingCode>(pairing_code_job(api().base_url()).payload).text, kSignedOut);
  EXPECT_EQ(file_bytes(api().account_path()), stored);
}

// In "a/../b?x" each slash becomes %2F and the question mark %3F, while the dots stay as they are.
// Sent raw, the same id could be resolved to the device "b" with a query.
TEST_F(SyncJobsTest, TheDeviceIdReachesTheServerAsOneEncodedSegment) {
  api().sign_in("tok");
  (void)rename_device_job(api().base_url(), "a/../b?x", "New");
  (void)remove_device_job(removal("a/../b?x", false));
  // Neither request has a canned reply, so both fail and no refresh follows. That is why exactly
  // these two lines are expected.
  EXPECT_EQ(api().request_lines(), (std::vector<std::string>{"PATCH /api/v1/devices/a%2F..%2Fb%3Fx",
                                                       "POST /api/v1/devices/a%2F..%2Fb%3Fx/revoke"}));
}

// Encoding cannot help with these ids. Dots are left unescaped, so "." and ".." would act as path
// steps, and an empty id would leave no segment at all. They are therefore refused before a
// request is built.
TEST_F(SyncJobsTest, AnIdThatNamesNoDeviceSendsNothing) {
  api().sign_in("tok");
  for (const std::string id : {"", ".", ".."}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(rename_device_job(api().base_url(), id, "New").message, kFailed);
    EXPECT_EQ(remove_device_job(removal(id, true)).message, kFailed);
  }
  EXPECT_TRUE(api().requests().empty());
  // Each removal above was marked as this computer, so this shows that a refused id does not end
  // the login either.
  EXPECT_TRUE(std::filesystem::exists(api().account_path()));
}

// Once the server confirms, the account file is deleted and the event says that the account
// changed. No refreshed list is fetched, since the token just revoked was the one that a refresh
// would use.
TEST_F(SyncJobsTest, RemovingThisComputerEndsTheLocalLoginThatSentTheRequest) {
  api().sign_in("tok");
  api().canned("POST", "/api/v1/devices/self/revoke", "{}");
  const JobEvent event = remove_device_job(removal("self", true));
  EXPECT_EQ(event.kind(), JobEventKind::AccountChanged);
  EXPECT_EQ(event.message, kRemoved);
  EXPECT_FALSE(std::filesystem::exists(api().account_path()));
  EXPECT_EQ(api().request_lines(), std::vector<std::string>{"POST /api/v1/devices/self/revoke"});
  EXPECT_EQ(api().requests()[0].header("authorization"), "Bearer tok");
  EXPECT_EQ(api().requests()[0].body, "");
}

// The login is compared again after the reply: the job sent "tok", but the file now holds "newer",
// so the file is kept. Deleting it without that check would throw away a login that the revoke had
// nothing to do with.
TEST_F(SyncJobsTest, ALoginStoredWhileTheRevokeWasOnItsWayStays) {
  api().sign_in("tok");
  api().canned("POST", "/api/v1/devices/self/revoke", "{}");
  // Runs while the revoke is being handled, so the new login is stored between sending and
  // answering. Returning nullopt leaves the reply to the canned body, and the revoke still
  // succeeds.
  api().on_request([this](const testdata::LoopbackRequest&) -> std::optional<testdata::LoopbackReply> {
    api().sign_in("newer");
    return std::nullopt;
  });
  const JobEvent event = remove_device_job(removal("self", true));
  EXPECT_EQ(event.kind(), JobEventKind::AccountChanged);
  EXPECT_EQ(event.message, kRemoved);
  const std::optional<AccountRecord> kept = read_account_file(api().account_path());
  ASSERT_TRUE(kept.has_value());
  EXPECT_EQ(kept->access_token, "newer");
}

// Removing another device keeps the login and loads the page again. The done text fills the
// message when the refresh itself has nothing to report.
TEST_F(SyncJobsTest, RemovingAnotherDeviceBringsTheRefreshedListWithTheDoneText) {
  api().sign_in("tok");
  api().canned("POST", "/api/v1/devices/other/revoke", "{}");
  serve_devices(R"([{"device_id":"self","current":true}])");
  JobEvent event = remove_device_job(removal("other", false));
  EXPECT_EQ(event.message, kRemoved);
  EXPECT_EQ(overview_of(event).devices, (std::vector<DeviceItem>{{"self", "", "", "", "", true, false}}));
  EXPECT_TRUE(std::filesystem::exists(api().account_path()));
  // The refresh's own message wins.
  api().canned("GET", kHealth, R"({"devices":false})");
  event = remove_device_job(removal("other", false));
  EXPECT_EQ(event.message, kUnavailable);
  // A failed revoke is Done with its text and refreshes nothing.
  const std::size_t asked = api().requests().size();
  event = remove_device_job(removal("unknown", false));
  EXPECT_EQ(event.kind(), JobEventKind::Done);
  EXPECT_EQ(event.message, "not found");
  // One more request is the revoke itself. "unknown" has no canned reply and gets a 404; a refresh
  // would have raised the count further.
  EXPECT_EQ(api().requests().size(), asked + 1);
}

// Missing or mistyped fields do not fail the job. Without a code the text keeps two spaces in a
// row, and "300" as text counts as 0 seconds, just like a missing expires_in.
TEST_F(SyncJobsTest, ThePairingTextFillsInTheCodeAndItsSeconds) {
  api().sign_in("tok");
  const struct {
    const char* reply;
    const char* text;
  } cases[] = {
      {R"({"code":"123456"})", "Pairing code 123456 (valid for 0 seconds)"},
      {R"({"code":"654321","expires_in":300})", "Pairing code 654321 (valid for 300 seconds)"},
      {R"({"expires_in":"300"})", "Pairing code  (valid for 0 seconds)"},
  };
  for (const auto& c : cases) {
    api().canned("GET", "/api/v1/devices/pairing-code", c.reply);
    const JobEvent event = pairing_code_job(api().base_url());
    EXPECT_EQ(event.message, "");
    EXPECT_EQ(std::get<ev::PairingCode>(event.payload).text, c.text) << c.reply;
  }
  EXPECT_EQ(api().requests().back().header("authorization"), "Bearer tok");
}

}  // namespace
}  // namespace tavn::settings_control
