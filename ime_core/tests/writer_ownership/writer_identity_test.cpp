// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <thread>

#include "ime_core/writer_ownership/writer_ownership.h"
#include "temp_dir/temp_dir_test.h"

namespace tavn {
namespace {

namespace fs = std::filesystem;

// These tests cover the names a writer is known by: the installation identity kept in a file, the
// writer identity drawn at random beneath it, and the UTF-8 check whose messages reach the caller
// when that file is damaged. Loading creates a missing identity but reports a malformed one.
// Opening goes further, moves the malformed file aside and makes a new one. The fixture works on
// one identity path in a temp folder, and the writer tests use a counting or failing random source
// to make the draws predictable.
const std::string kDigits = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";

class InstallationIdentityFile : public testdata::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    // Loading returns the resolved path, and the first test compares it with path(), so the folder
    // must be free of links.
    dir_ = fs::canonical(dir_);
  }
  fs::path path() const { return dir_ / ".local-installation"; }
  void write(std::string_view text) { std::ofstream(path(), std::ios::binary) << text; }
  std::string read() const {
    std::ifstream in(path(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Collects the lines given to the log callback. Tests that open repeatedly clear it first.
  std::vector<std::string> log_;
};

TEST_F(InstallationIdentityFile, IsCreatedOnceAndReadAfterwards) {
  auto created = load_installation_identity(path());
  ASSERT_TRUE(created.has_value()) << created.error().message;
  EXPECT_EQ(created->path, path());
  const std::string text = read();
  // The file holds the id as 64 lower-case hex digits and one line feed.
  EXPECT_EQ(text, hex_lower(created->id) + "\n");
  // The lock file stays after the identity has been made. Its name has two dots because one is put
  // before a name that already has one.
  EXPECT_EQ(entries(), (std::vector<std::string>{"..local-installation.lock", ".local-installation"}));
  auto again = load_installation_identity(path());
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(*again, *created);
  // The second load reads the stored identity and does not draw another.
  EXPECT_EQ(read(), text);
}

TEST_F(InstallationIdentityFile, ConcurrentFirstStartsMakeOneIdentity) {
  // Sized before the threads start, so the elements do not move. Each thread writes its own
  // element and needs no mutex.
  std::vector<InstallationIdentity> seen(8);
  std::vector<std::thread> threads;
  for (auto& slot : seen) {
    // Capturing the reference by reference binds to the vector's element, which outlives the loop
    // round.
    threads.emplace_back([&slot, this] { slot = load_installation_identity(path()).value(); });
  }
  for (auto& thread : threads) thread.join();
  // Had two threads each made an identity, the results would differ. The joins above make these
  // reads free of races.
  for (const auto& identity : seen) EXPECT_EQ(identity, seen[0]);
}

TEST_F(InstallationIdentityFile, OnlySixtyFourLowerCaseDigitsAndOneLineFeedAreAccepted) {
  struct Case {
    std::string text;
    const char* refusal;  // nullptr: accepted
  };
  std::string upper = kDigits;
  // Index 10 holds an a, so the text still means the same number. It is refused for its spelling.
  upper[10] = 'A';
  // One line feed is optional, but a carriage return, a second line feed or a leading space is
  // refused. In the last two rows the encoding is checked before the digits: c3 needs a
  // continuation byte and 28 is none, so one byte is invalid at index 10, while e2 82 is cut short
  // at the end.
  const Case cases[] = {
      {kDigits + "\n", nullptr},
      {kDigits, nullptr},
      {kDigits + "\r\n", "invalid local installation identity"},
      {kDigits + "\n\n", "invalid local installation identity"},
      {upper, "invalid local installation identity"},
      {kDigits.substr(1), "invalid local installation identity"},
      {" " + kDigits, "invalid local installation identity"},
      {"", "invalid local installation identity"},
      {kDigits.substr(0, 10) + "\xc3\x28", "invalid utf-8 sequence of 1 bytes from index 10"},
      {kDigits.substr(0, 4) + "\xe2\x82", "incomplete utf-8 byte sequence from index 4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    write(c.text);
    auto loaded = load_installation_identity(path());
    if (c.refusal == nullptr) {
      ASSERT_TRUE(loaded.has_value()) << loaded.error().message;
      EXPECT_EQ(hex_lower(loaded->id), kDigits);
    } else {
      ASSERT_FALSE(loaded.has_value());
      EXPECT_EQ(loaded.error(), (ModelError{ModelErrorKind::InvalidData, c.refusal}));
    }
    EXPECT_EQ(read(), c.text);  // reading never rewrites the file
  }
}

TEST_F(InstallationIdentityFile, OpeningMovesAMalformedIdentityAsideAndMakesANewOne) {
  // The two texts fail in different ways, the first in its format and the second in its encoding.
  // Both must lead to the same repair.
  for (const std::string& bad : {kDigits + "\r\n", std::string("\xff")}) {
    SCOPED_TRACE(bad);
    fs::remove_all(dir_);
    fs::create_directory(dir_);
    log_.clear();
    write(bad);
    auto opened = open_installation_identity(path(), [this](std::string_view line) { log_.emplace_back(line); });
    ASSERT_TRUE(opened.has_value()) << opened.error().message;
    EXPECT_EQ(read(), hex_lower(opened->id) + "\n");
    std::vector<std::string> names = entries();
    // The lock, the new identity and the damaged file, in byte order. The quarantine name extends
    // the identity's name, so it comes last, and the index below relies on that.
    ASSERT_EQ(names.size(), 3u);
    ASSERT_TRUE(names[2].starts_with(".local-installation.corrupt-")) << names[2];
    // The fixture's read() looks at the identity path, which now holds the new file, so the
    // damaged bytes are read from their own name.
    std::ifstream kept(dir_ / names[2], std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), bad);
    ASSERT_EQ(log_.size(), 1u);
    EXPECT_NE(log_[0].find(names[2]), std::string::npos) << log_[0];
  }
  // A good identity is opened as it is, with nothing logged.
  const std::string good = read();
  log_.clear();
  auto opened = open_installation_identity(path(), [this](std::string_view line) { log_.emplace_back(line); });
  ASSERT_TRUE(opened.has_value());
  EXPECT_EQ(hex_lower(opened->id) + "\n", good);
  EXPECT_TRUE(log_.empty());
}

TEST_F(InstallationIdentityFile, OtherFailuresAreNotRepaired) {
  // A folder at the path is not malformed content, so opening passes the error on and leaves it in
  // place.
  fs::create_directory(path());
  auto opened = open_installation_identity(path(), [this](std::string_view line) { log_.emplace_back(line); });
  ASSERT_FALSE(opened.has_value());
  EXPECT_EQ(opened.error().message, "writer destination is not a regular file");
  EXPECT_TRUE(fs::is_directory(path()));
  EXPECT_TRUE(log_.empty());
}

TEST(WriterIdentity, IsRedrawnWhileAnActorRowUsesIt) {
  InstallationIdentity identity{"/x/.local-installation", {}};
  identity.id.fill(0xab);
  // All 64 letters are replaced by the id's digits, which gives ab repeated 32 times between "w1:"
  // and the colon.
  const std::string prefix = "w1:" + std::string(64, 'a').replace(0, 64, hex_lower(identity.id)) + ":";
  UserModel model;
  // The actor rows are keyed by writer name. These two occupy the first two names that the
  // counting source will produce.
  model.choice.actors[prefix + std::string(64, '0')] = ChoiceActor{};
  model.choice.actors[prefix + std::string(64, '1')] = ChoiceActor{};
  int draws = 0;
  // Draws bytes 0x00.., then 0x11.., then 0x22..: the first two are taken.
  RandomSource counting = [&draws](std::span<std::uint8_t> out) -> std::expected<void, int> {
    // The counter is raised after use, so the fills are 0x00, 0x11 and 0x22, which read as 64
    // zeros, ones and twos in hex.
    std::fill(out.begin(), out.end(), static_cast<std::uint8_t>(0x11 * draws++));
    return {};
  };
  auto writer = new_writer_identity(identity, model, counting);
  ASSERT_TRUE(writer.has_value());
  EXPECT_EQ(*writer, prefix + std::string(64, '2'));
  // Two collisions and one free name. A further draw would mean that a free name was thrown away.
  EXPECT_EQ(draws, 3);

  // A failing source must end the attempt with its error number and not start another draw.
  RandomSource failing = [](std::span<std::uint8_t>) -> std::expected<void, int> { return std::unexpected(EIO); };
  auto failed = new_writer_identity(identity, model, failing);
  ASSERT_FALSE(failed.has_value());
  // The number is taken from EIO because its value depends on the platform.
  EXPECT_EQ(failed.error().message, "OS Error: " + std::to_string(EIO));

  auto drawn = new_writer_identity(identity, model);
  ASSERT_TRUE(drawn.has_value());
  // With the system's random source the digits cannot be foretold, so length and prefix are what
  // is checked.
  EXPECT_EQ(drawn->size(), 132u);
  EXPECT_TRUE(drawn->starts_with(prefix));
}

TEST(Utf8Check, NamesWhereDecodingFailed) {
  struct Case {
    std::string bytes;
    const char* error;  // nullptr: valid
  };
  // The count is the length of the good start of a broken sequence. After e4 b8 the x is wrong, so
  // two bytes are invalid. e0 80 and ed a0 fail at their second byte, since the first would be
  // overlong and the second a surrogate, which leaves one byte. Text that ends inside a sequence
  // is called incomplete and gets no count.
  const Case cases[] = {
      {"plain 字", nullptr},
      {"ab\x80", "invalid utf-8 sequence of 1 bytes from index 2"},
      {"\xe0\x80\x80", "invalid utf-8 sequence of 1 bytes from index 0"},
      {"a\xe4\xb8x", "invalid utf-8 sequence of 2 bytes from index 1"},
      {"\xf0\x9f\x98x", "invalid utf-8 sequence of 3 bytes from index 0"},
      {"\xed\xa0\x80", "invalid utf-8 sequence of 1 bytes from index 0"},
      {"ok\xf0\x9f\x98", "incomplete utf-8 byte sequence from index 2"},
  };
  for (const Case& c : cases) {
    auto checked = require_utf8(c.bytes);
    if (c.error == nullptr) {
      EXPECT_EQ(checked.value(), c.bytes);
    } else {
      EXPECT_EQ(checked.error(), (ModelError{ModelErrorKind::InvalidData, c.error}));
    }
  }
}

}  // namespace
}  // namespace tavn
