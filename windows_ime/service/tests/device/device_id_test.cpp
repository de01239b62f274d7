// SPDX-License-Identifier: Apache-2.0
#include "device/device_id.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <map>
#include <set>
#include <thread>
#include <vector>

#include "../settings/recording_log.h"
#include "data_files/file_transaction.h"
#include "siphash_reference/siphash_reference.h"
#include "temp_dir/temp_dir_test.h"

namespace tavn {
namespace {

namespace fs = std::filesystem;

// The lookup owns its map, so it stays valid after the caller's argument is gone, and the tests
// don't depend on the variables of the process running them. A name not in the map gives nullopt,
// which is distinct from a variable present with an empty value.
EnvironmentLookup environment(std::map<std::string, std::string> values) {
  return [values = std::move(values)](std::string_view name) -> std::optional<std::string> {
    const auto it = values.find(std::string(name));
    if (it == values.end()) return std::nullopt;
    return it->second;
  };
}

// Takes the machine's name out of the result, for tests that look only at the identifier.
NodeNameLookup no_node_name() {
  return [] { return std::nullopt; };
}

// Generated identifiers are lower case only. A stored one may hold upper case as well, so this
// check isn't meant for identifiers read back from a file the test wrote.
bool is_lower_hex32(const std::string& text) {
  return text.size() == 32 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// The mask drops the file type and keeps the permission bits along with setuid, setgid and sticky.
// If stat fails, the expectation reports it and the zeroed struct makes the result 0.
unsigned mode_of(const fs::path& path) {
  struct stat info{};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

class DeviceIdTest : public testdata::TempDirTest {
 protected:
  // Goes through the whole lookup on every call, with no variables and no node name. Warnings from
  // all calls in a test gather in log_, so an empty log at the end covers each of them.
  std::string identifier() { return device_id_in(dir_, log_, environment({}), no_node_name()).identifier; }

  RecordingLog log_;
};

// White space around the 32 digits is left out of the result but stays in the file, and the digits
// keep their case. A valid file isn't rewritten, which both the content and the time stamp check.
TEST_F(DeviceIdTest, StoredIdentifierIsKeptAsWritten) {
  const std::string digits = "0123456789abcdef0123456789ABCDEF";
  for (const std::string& content : {digits, digits + "\n", "  " + digits + " \r\n", "\t" + digits}) {
    SCOPED_TRACE(content);
    testdata::write_file(dir_ / "device.id", content);
    // Back in time, so that a rewrite within the clock's resolution would still show.
    const auto stamp = fs::last_write_time(dir_ / "device.id") - std::chrono::hours(1);
    fs::last_write_time(dir_ / "device.id", stamp);
    EXPECT_EQ(identifier(), digits);
    EXPECT_EQ(testdata::read_file(dir_ / "device.id"), content);
    EXPECT_EQ(fs::last_write_time(dir_ / "device.id"), stamp);
  }
  EXPECT_TRUE(log_.lines.empty());
}

TEST_F(DeviceIdTest, MissingOrMalformedFileIsReplacedOwnerOnly) {
  // The last three contents are 32 bytes long, so length alone can't reject them: one has a letter
  // outside the hex digits, one a space in the middle and one two bytes that aren't UTF-8.
  const std::string cases[] = {
      "",
      std::string(31, 'a'),
      std::string(33, 'a'),
      std::string(31, 'a') + "g",
      "0123456789abcdef 123456789abcdef",
      std::string(30, 'a') + "\xFF\xFF",
  };
  std::set<std::string> made;
  for (const std::string& content : cases) {
    SCOPED_TRACE(content);
    testdata::write_file(dir_ / "device.id", content);
    ::chmod((dir_ / "device.id").c_str(), 0644);
    const std::string made_now = identifier();
    EXPECT_TRUE(is_lower_hex32(made_now)) << made_now;
    EXPECT_EQ(testdata::read_file(dir_ / "device.id"), made_now);
    // The file was set to 0644 before the call, so 0600 shows that the replacement brings its own
    // mode rather than keeping the old one.
    EXPECT_EQ(mode_of(dir_ / "device.id"), 0600u);
    made.insert(made_now);
  }
  // The set drops duplicates, so its size equals the number of cases only if each replacement was
  // a new identifier.
  EXPECT_EQ(made.size(), std::size(cases));
  EXPECT_TRUE(log_.lines.empty());
}

// The folder doesn't exist beforehand; the lookup has to create it as well as the file, with 0700
// for the folder and 0600 for the file.
TEST_F(DeviceIdTest, AMissingDataFolderIsMadeOwnerOnly) {
  const fs::path data_dir = dir_ / "TavnType";
  const std::string made = device_id_in(data_dir, log_, environment({}), no_node_name()).identifier;
  EXPECT_TRUE(is_lower_hex32(made));
  EXPECT_EQ(testdata::read_file(data_dir / "device.id"), made);
  EXPECT_EQ(mode_of(data_dir), 0700u);
  EXPECT_EQ(mode_of(data_dir / "device.id"), 0600u);
}

// Nothing is remembered between calls: an identifier written by someone else is picked up at once,
// and removing the file leads to a new identifier, not the earlier one.
TEST_F(DeviceIdTest, EveryCallReadsTheFileAgain) {
  const std::string first = identifier();
  EXPECT_EQ(identifier(), first);
  const std::string replaced = "ffffffffffffffffffffffffffffffff";
  testdata::write_file(dir_ / "device.id", replaced);
  EXPECT_EQ(identifier(), replaced);
  fs::remove(dir_ / "device.id");
  const std::string remade = identifier();
  EXPECT_TRUE(is_lower_hex32(remade));
  EXPECT_NE(remade, first);
  EXPECT_NE(remade, replaced);
}

TEST_F(DeviceIdTest, UnwritableFolderWarnsAndEveryCallMakesAnother) {
  testdata::write_file(dir_ / "a-file", "x");
  // Two ways to fail that hold even for root: a regular file standing where the folder should be,
  // and a proc directory in which no file can be created.
  std::vector<fs::path> unwritable = {dir_ / "a-file", "/proc/self"};
  if (::geteuid() != 0) {
    // Root writes into any folder whatever its mode.
    fs::create_directory(dir_ / "read-only");
    ::chmod((dir_ / "read-only").c_str(), 0500);
    // Mode 0500 lets the owner list and enter the folder but create nothing in it.
    unwritable.push_back(dir_ / "read-only");
  }
  for (const fs::path& data_dir : unwritable) {
    SCOPED_TRACE(data_dir.string());
    // A log for each folder, so the count of two below means one warning for each of the two
    // calls.
    RecordingLog log;
    const std::string first = device_id_in(data_dir, log, environment({}), no_node_name()).identifier;
    const std::string second = device_id_in(data_dir, log, environment({}), no_node_name()).identifier;
    EXPECT_TRUE(is_lower_hex32(first)) << first;
    EXPECT_TRUE(is_lower_hex32(second)) << second;
    // With nothing stored, the second call can't find the first one's identifier and makes its
    // own.
    EXPECT_NE(first, second);
    // The same write again fails the same way: its text follows the warning's.
    const auto failed = write_file_atomic(data_dir / "device.id", as_bytes(first));
    ASSERT_FALSE(failed);
    ASSERT_EQ(log.lines.size(), 2u);
    for (const auto& [level, text] : log.lines) {
      EXPECT_EQ(level, LogLevel::Warn);
      EXPECT_EQ(text, "设备标识落盘失败（本次进程内仍可用）：" + failed.error());
    }
  }
  ::chmod((dir_ / "read-only").c_str(), 0700);
}

// A value that isn't UTF-8 is passed over, and the next source is asked. A blank value is not
// passed over: it ends the search with the fixed name, even when HOSTNAME holds a usable one. A
// usable value keeps its surrounding spaces.
TEST_F(DeviceIdTest, DeviceNameFromTheEnvironmentThenTheNodeName) {
  using Values = std::map<std::string, std::string>;
  const struct {
    Values values;
    std::optional<std::string> node;
    const char* name;
  } cases[] = {
      {{{"COMPUTERNAME", "DESK-1"}, {"HOSTNAME", "host"}}, "node", "DESK-1"},
      {{{"HOSTNAME", "host"}}, "node", "host"},
      {{}, "node", "node"},
      {{}, std::nullopt, "Windows PC"},
      {{}, "  ", "Windows PC"},
      {{{"COMPUTERNAME", "   "}, {"HOSTNAME", "host"}}, "node", "Windows PC"},
      {{{"COMPUTERNAME", ""}, {"HOSTNAME", "host"}}, "node", "Windows PC"},
      {{{"HOSTNAME", "\t "}}, "node", "Windows PC"},
      {{{"COMPUTERNAME", " spaced "}}, "node", " spaced "},
      {{{"COMPUTERNAME", "\xFF"}, {"HOSTNAME", "host"}}, "node", "host"},
      {{{"COMPUTERNAME", "\xFF"}, {"HOSTNAME", "\xC3"}}, "node", "node"},
      {{}, "\xFF", "Windows PC"},
      {{{"COMPUTERNAME", "书房"}}, "node", "书房"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> asked;
    // Wraps the fixed lookup to note each name in the order it is asked for; the node name source
    // adds its own entry to the same list.
    const EnvironmentLookup recorded = [&](std::string_view name) {
      asked.emplace_back(name);
      return environment(c.values)(name);
    };
    const NodeNameLookup node = [&] {
      asked.emplace_back("nodename");
      return c.node;
    };
    EXPECT_EQ(device_id_in(dir_, log_, recorded, node).name, c.name);
    // A source is asked only when those before it gave nothing usable.
    const bool blank_computer_name = c.values.contains("COMPUTERNAME") &&
                                     c.values.at("COMPUTERNAME").find_first_not_of(" ") == std::string::npos;
    if (blank_computer_name) {
      // A blank COMPUTERNAME settles the result, so neither HOSTNAME nor the node name may be
      // consulted.
      EXPECT_EQ(asked, std::vector<std::string>{"COMPUTERNAME"});
    }
  }
}

TEST(DeviceName, WithoutTheVariablesTheMachinesOwnName) {
  // Without the variables the machine's own name is used, as COMPUTERNAME would give it on Windows.
  char host[256] = {};
  // One byte less than the buffer is offered, so the zeroed last byte ends the string even if the
  // name is cut off.
  ASSERT_EQ(::gethostname(host, sizeof host - 1), 0);
  RecordingLog log;
  testdata::TempDir dir;
  // The node name argument is left out here, so the default source is used.
  EXPECT_EQ(device_id_in(dir.path(), log, environment({})).name, host[0] ? std::string(host) : "Windows PC");
}

// Rebuilds the identifier with an independent SipHash-1-3. Block i hashes the seed XOR i and gives
// eight hex digits, and four blocks make the 32 digits. Key, seed and block order all affect the
// stored format.
TEST(DeviceIdentifier, FourSipHash13BlocksOfTheSeed) {
  const struct {
    DeviceKey key;
    std::uint64_t seed;
  } cases[] = {
      {{0, 0}, 0},
      {{0x0706050403020100ULL, 0x0f0e0d0c0b0a0908ULL}, 0x0123456789abcdefULL},
      {{~0ULL, 1}, ~0ULL},
      {{42, ~0ULL}, 0x8000000000000003ULL},
  };
  for (const auto& c : cases) {
    std::string expected;
    for (std::uint64_t i = 0; i < 4; ++i) {
      std::vector<std::uint8_t> bytes(8);
      // Takes the lowest byte first, whatever the byte order of the host. For seed
      // 0x0123456789abcdef and i = 1 the value ends in ee, and the bytes are ee cd ab 89 67 45 23
      // 01.
      for (int b = 0; b < 8; ++b) bytes[b] = static_cast<std::uint8_t>((c.seed ^ i) >> (8 * b));
      char hex[17];
      std::snprintf(hex, sizeof hex, "%016llx",
                    static_cast<unsigned long long>(siphash_reference::reference_siphash(c.key[0], c.key[1], bytes, 1, 3)));
      // Of the 16 zero-padded digits only the first eight, the upper 32 bits of the hash, are
      // kept.
      expected += std::string(hex, 8);
    }
    EXPECT_EQ(device_identifier_under(c.key, c.seed), expected);
  }
}

TEST(DeviceIdentifier, EachUseAndEachThreadHasItsOwnKey) {
  // The thread's key moves after every use; another thread draws its own.
  const std::string a = make_device_identifier(42);
  const std::string b = make_device_identifier(42);
  std::string other;
  // Joined at once, so `other` is complete before it is read. The seed is the same in all three
  // calls, so only the keys can make the results differ.
  std::thread([&] { other = make_device_identifier(42); }).join();
  for (const std::string& made : {a, b, other}) EXPECT_TRUE(is_lower_hex32(made)) << made;
  EXPECT_EQ((std::set<std::string>{a, b, other}.size()), 3u);
}

// The file must end up holding exactly one of the four returned identifiers, not a mixture or a
// fifth one. The four aren't compared with one another.
TEST_F(DeviceIdTest, FourThreadsWithoutAFileAgreeOnOneStoredIdentifier) {
  std::array<std::string, 4> made;
  std::array<RecordingLog, 4> logs;
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < made.size(); ++i) {
    // The index is captured by value because the loop goes on changing it. Each thread writes only
    // to its own string and log, so the test itself needs no lock.
    threads.emplace_back([&, i] { made[i] = device_id_in(dir_, logs[i], environment({}), no_node_name()).identifier; });
  }
  for (std::thread& thread : threads) thread.join();
  for (const std::string& one : made) EXPECT_TRUE(is_lower_hex32(one)) << one;
  EXPECT_NE(std::find(made.begin(), made.end(), testdata::read_file(dir_ / "device.id")), made.end());
  for (const RecordingLog& log : logs) EXPECT_TRUE(log.lines.empty());
}

// The same check across processes, where locks held in memory can't help. Each child sends its
// identifier back through a pipe, since its memory is separate from the parent's.
TEST_F(DeviceIdTest, TwoProcessesWithoutAFileAgreeOnOneStoredIdentifier) {
  std::array<std::string, 2> made;
  std::array<pid_t, 2> children{};
  std::array<int, 2> reads{};
  for (std::size_t i = 0; i < children.size(); ++i) {
    int pipe_ends[2];
    ASSERT_EQ(::pipe(pipe_ends), 0);
    children[i] = ::fork();
    ASSERT_GE(children[i], 0);
    // The child must leave through _exit: returning would run the rest of the test and the
    // fixture's clean-up in a second process, on the folder still in use. Expectations failing
    // here wouldn't reach the parent, so the exit status reports them.
    if (children[i] == 0) {
      ::close(pipe_ends[0]);
      RecordingLog log;
      const std::string identifier = device_id_in(dir_, log, environment({}), no_node_name()).identifier;
      const bool sent = ::write(pipe_ends[1], identifier.data(), identifier.size()) ==
                        static_cast<ssize_t>(identifier.size());
      ::_exit(sent && log.lines.empty() ? 0 : 1);
    }
    ::close(pipe_ends[1]);
    // The parent's write end is closed before the next fork, so the other child doesn't inherit it
    // and reading ends once this child has exited.
    reads[i] = pipe_ends[0];
  }
  for (std::size_t i = 0; i < children.size(); ++i) {
    char buffer[64];
    // A read may return only part of the text, so pieces are appended until the end of the pipe.
    ssize_t got = 0;
    while ((got = ::read(reads[i], buffer, sizeof buffer)) > 0) made[i].append(buffer, static_cast<std::size_t>(got));
    ::close(reads[i]);
    int status = 0;
    ASSERT_EQ(::waitpid(children[i], &status, 0), children[i]);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(is_lower_hex32(made[i])) << made[i];
  }
  EXPECT_NE(std::find(made.begin(), made.end(), testdata::read_file(dir_ / "device.id")), made.end());
}

}  // namespace
}  // namespace tavn
