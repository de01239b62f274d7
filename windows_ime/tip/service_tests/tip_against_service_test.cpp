// SPDX-License-Identifier: Apache-2.0
// TavnTip's input channel against the service's own socket server in a temporary runtime folder:
// what the text service writes is what the service reads, and the service's answers are what the
// text service reads back.
#include "service_pipe_client.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "language_profiles.h"
#include "scripted_pages/test_service_context.h"
#include "server/pipe_fixture.h"
#include "session/session_life.h"
#include "shared_state/ui_handle.h"
#include "tip_log.h"
#include "tip_log_reader.h"
#include "utf16_text.h"

namespace tavn::tip {
namespace {

// What the service's status bar holds of one connection's profile.
struct ProfileSeen {
  bool native = false;
  std::optional<Language> language;  // set once a profile has changed the session's language
  friend bool operator==(const ProfileSeen&, const ProfileSeen&) = default;
  friend std::ostream& operator<<(std::ostream& out, const ProfileSeen& seen) {
    return out << (seen.native ? "native " : "not native ") << (seen.language ? language_code(*seen.language) : "-");
  }
};

class TipAgainstServiceTest : public testdata::PipeServerTest {
 protected:
  void SetUp() override {
    PipeServerTest::SetUp();
    std::filesystem::create_directory(dir_ / "tip");
    init_log_file_over((dir_ / "tip").string());
    start();
    // The socket file comes before the server listens: wait as the client does after a launch.
    ASSERT_TRUE(waitForPipe(pipe_name()));
  }
  void TearDown() override {
    init_log_file_over(std::nullopt);
    PipeServerTest::TearDown();
  }

  std::u16string pipe_name() const { return toWide(pipe_.string()); }
  // The real system but for the socket, the identity (the tests may run as root, which never
  // connects) and a launch that starts nothing.
  PipeClientSystem system() {
    PipeClientSystem system = real_pipe_client_system();
    system.identity = [] { return PrimaryIdentity::Normal; };
    system.pipe_name = [this] { return pipe_name(); };
    system.trace = [] { return true; };
    system.launch.try_launch_lock = [] { return std::optional<std::function<void()>>([] {}); };
    system.launch.spawn = [this](const std::string&, int&) -> std::int64_t {
      ++spawns_;
      return 0;
    };
    return system;
  }
  // The keys the service's HelloAck carries for the settings it holds now.
  std::vector<PreservedKeyBinding> service_preserved_keys() const {
    std::vector<PreservedKeyBinding> keys;
    for (const PreservedKey& key : preserved_key_list(testdata::current_test_settings(*context_))) {
      keys.push_back({key.id, static_cast<std::int32_t>(key.vk), static_cast<std::int32_t>(key.mods)});
    }
    return keys;
  }
  std::optional<std::uint64_t> service_connection_of(const ServicePipeClient& client) const {
    return context_->hub->find_session_by_id(client.session_id());
  }
  std::optional<ProfileSeen> profile_seen(const ServicePipeClient& client) const {
    const std::optional<std::uint64_t> connection = service_connection_of(client);
    if (!connection) return std::nullopt;
    auto state = context_->ui->state.lock();
    if (!state) return std::nullopt;
    const UiPendingState& host = **state;
    const auto native = host.connection_native.find(*connection);
    if (native == host.connection_native.end()) return std::nullopt;
    const auto language = host.connection_languages.find(*connection);
    return ProfileSeen{native->second, language == host.connection_languages.end()
                                           ? std::nullopt
                                           : std::optional<Language>(language->second)};
  }
  int count_logged(std::string_view prefix) const {
    int count = 0;
    for (const std::string& message : testing::logged_messages(dir_ / "tip")) {
      count += message.starts_with(prefix) ? 1 : 0;
    }
    return count;
  }

  int spawns_ = 0;
};

TEST_F(TipAgainstServiceTest, TheHandshakeIsAcceptedWithTheServicesPreservedKeys) {
  ServicePipeClient client(system());
  ASSERT_TRUE(client.EnsureConnected());
  EXPECT_TRUE(client.is_connected());
  EXPECT_EQ(client.connection_epoch().load(), 1U);
  const std::vector<PreservedKeyBinding> expected = service_preserved_keys();
  ASSERT_FALSE(expected.empty()) << "the default settings name shortcuts";
  EXPECT_EQ(client.preserved_keys(), expected);
  // The service read the Hello's members: the session id, the build, the role and the program.
  const std::optional<std::uint64_t> connection = service_connection_of(client);
  ASSERT_TRUE(connection.has_value());
  EXPECT_EQ(lines_starting(LogLevel::Info, "#" + std::to_string(*connection) + " 连接：TavnTip/1.0 role=Input 宿主=" +
                                               client.ProcessName() + " ")
                .size(),
            1U);
  EXPECT_EQ(spawns_, 0);
}

TEST_F(TipAgainstServiceTest, AProfileIsAcknowledgedOnAnOpenConnectionAndInTheHandshake) {
  for (const bool connect_first : {true, false}) {
    SCOPED_TRACE(connect_first ? "told on the open connection" : "told in the handshake");
    ServicePipeClient client(system());
    if (connect_first) {
      ASSERT_TRUE(client.EnsureConnected());
    }
    EXPECT_TRUE(client.SetProfile("zh", true));
    EXPECT_EQ(client.connection_epoch().load(), 1U);
    EXPECT_EQ(profile_seen(client), (ProfileSeen{true, Language::Zh}));
    // And back to a keyboard layout of the system's, on the same connection.
    EXPECT_TRUE(client.SetProfile("latin", false));
    EXPECT_EQ(client.connection_epoch().load(), 1U);
    EXPECT_EQ(profile_seen(client), (ProfileSeen{false, Language::Latin}));
    client.Close();
  }
  EXPECT_EQ(count_logged("RPC type=ProfileChanged "), 4);
}

TEST_F(TipAgainstServiceTest, TheInputLanguageIsSetAndAskedAndBoIsRefused) {
  ServicePipeClient client(system());
  const struct {
    const char* lang;  // empty: only asked
    bool ok;
    const char* answered;
    const char* stored;  // the service's setting afterwards
  } steps[] = {
      {"mn_cyrl", true, "mn_cyrl", "mn_cyrl"},
      // Not a language the service switches to: it refuses (a ControlAck, no InputLanguage) and
      // its setting stays.
      {"bo", false, "", "mn_cyrl"},
      {"", true, "mn_cyrl", "mn_cyrl"},
      {"zh", true, "zh", "zh"},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.lang);
    std::string answered;
    EXPECT_EQ(client.QueryInputLanguage(step.lang, answered), step.ok);
    EXPECT_EQ(answered, step.answered);
    EXPECT_EQ(testdata::current_test_settings(*context_).input_language, step.stored);
    EXPECT_TRUE(client.is_connected());
  }
  EXPECT_EQ(client.connection_epoch().load(), 1U);
}

KeyEventFields key_down(std::uint32_t vk, std::uint32_t scan) {
  KeyEventFields key;
  key.vk = vk;
  key.scan = scan;
  return key;
}

TEST_F(TipAgainstServiceTest, KeysAreAnsweredAndTheAnswersRead) {
  const KeyEventFields n = key_down('N', 0x31);
  const KeyEventFields i = key_down('I', 0x17);
  KeyEventFields shift_asked = key_down(0x10, 0x2A);
  shift_asked.test_only = true;
  struct Expected {
    bool eaten;
    std::optional<std::u16string> composing;
    std::optional<std::u16string> commit;
  };
  // The test service has no engine: on zh the letters are held as typed, as while one loads.
  const struct {
    const char* name;
    const char* lang;
    std::vector<KeyEventFields> keys;
    Expected last;
  } cases[] = {
      {"a letter on latin goes to the application", "latin", {n}, {false, std::nullopt, std::nullopt}},
      {"a Shift press asked about on latin is the service's", "latin", {shift_asked}, {true, std::nullopt, std::nullopt}},
      {"letters on zh compose", "zh", {n, i}, {true, u"ni", std::nullopt}},
      {"Enter on zh commits the letters", "zh", {n, i, key_down(0x0D, 0x1C)}, {true, std::nullopt, u"ni"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ServicePipeClient client(system());
    ASSERT_TRUE(client.SetProfile(c.lang, std::string_view(c.lang) != kLatinLanguage));
    KeyResponse reply;
    for (const KeyEventFields& key : c.keys) ASSERT_TRUE(client.SendKeyEvent(key, reply));
    EXPECT_EQ(reply.eaten, c.last.eaten);
    EXPECT_EQ(reply.has_composing ? std::optional(reply.composing) : std::nullopt, c.last.composing);
    EXPECT_EQ(reply.has_commit_text ? std::optional(reply.commit_text) : std::nullopt, c.last.commit);
    // The service waits for the host to confirm a commit by its token.
    EXPECT_EQ(reply.commit_token.has_value(), c.last.commit.has_value());
    EXPECT_TRUE(reply.batch.empty());
    client.Close();
  }
}

TEST_F(TipAgainstServiceTest, CloseSaysGoodbyeAndTheServiceSeesTheConnectionEnd) {
  ServicePipeClient client(system());
  int changes = 0;
  client.on_connection_changed = [&] { ++changes; };
  ASSERT_TRUE(client.EnsureConnected());
  ASSERT_TRUE(testdata::eventually([&] { return context_->live_connections.load() == 1; }));
  client.Close();
  EXPECT_FALSE(client.is_connected());
  EXPECT_EQ(client.connection_epoch().load(), 0U);
  EXPECT_EQ(changes, 2);
  // The service answered the Bye before it ended the connection.
  const std::string last = testing::logged_messages(dir_ / "tip").back();
  EXPECT_TRUE(last.starts_with("RPC type=Bye ") && last.ends_with(" ok=1")) << last;
  EXPECT_TRUE(no_live_connections());
  EXPECT_TRUE(testdata::eventually([&] { return !service_connection_of(client).has_value(); }));
}

}  // namespace
}  // namespace tavn::tip
