// SPDX-License-Identifier: Apache-2.0
#include "platform/dpapi.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <latch>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "temp_dir/temp_dir_test.h"

namespace tavn {
namespace {

namespace fs = std::filesystem;

// Checks sealing and opening of byte strings with a key kept in a file, where the first protect
// call makes the key and later calls reuse it. Most tests go through the Dpapi fixture, whose
// key_file() lies in the test's own temporary folder, so they share no key. They cover the round
// trip, the key file's modes, refusal of damaged blobs and unsuitable key files, and several
// threads racing to make the key. The last test takes the default path instead, by pointing
// XDG_CONFIG_HOME at the temporary folder.
std::vector<std::uint8_t> bytes_of(std::string_view text) { return {text.begin(), text.end()}; }

// Uses lstat, so a symbolic link is reported itself and not its target. The mask 07777 keeps the
// setuid, setgid and sticky bits too, so a comparison with 0600 also fails when one of those is
// set.
unsigned permissions_of(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0);
  return st.st_mode & 07777;
}

class Dpapi : public testdata::TempDirTest {
 protected:
  fs::path key_file() const { return dir_ / "config" / "TavnType" / "dpapi.key"; }
  // A failure is recorded without stopping the test, since gtest's ASSERT macros cannot be used in
  // a function that returns a value. The caller then goes on with an empty blob.
  std::vector<std::uint8_t> protect(std::string_view plain) {
    auto blob = dpapi_protect_with_key_file(key_file(), bytes_of(plain));
    EXPECT_TRUE(blob.has_value()) << blob.error();
    return blob.value_or(std::vector<std::uint8_t>{});
  }
};

TEST_F(Dpapi, RoundTripsAnyBytesAndNeverRepeatsABlob) {
  // The third text gives its length explicitly: sizeof - 1 keeps the NUL in the middle, where a
  // plain C string would end, and drops only the literal's own terminator.
  const std::string cases[] = {
      "",
      "{\"token\":\"abc\",\"phone\":\"138****0000\"}",
      std::string("nul\0inside\xff\xfe", sizeof("nul\0inside\xff\xfe") - 1),
      std::string(1 << 20, 't'),
  };
  for (const std::string& plain : cases) {
    SCOPED_TRACE(plain.size());
    const std::vector<std::uint8_t> blob = protect(plain);
    // The overhead does not depend on the text: an empty one gives 29 bytes, and the 1 MiB one
    // gives 1,048,605.
    ASSERT_EQ(blob.size(), plain.size() + 29);  // version, nonce, tag
    EXPECT_EQ(blob[0], 1);
    // A shorter text has no 16 bytes to search for, and plain.begin() + 16 would run past its end.
    if (plain.size() >= 16) {
      EXPECT_EQ(std::search(blob.begin(), blob.end(), plain.begin(), plain.begin() + 16), blob.end())
          << "the plain text shows in the blob";
    }
    auto opened = dpapi_unprotect_with_key_file(key_file(), blob);
    ASSERT_TRUE(opened.has_value()) << opened.error();
    EXPECT_EQ(*opened, bytes_of(plain));
    EXPECT_NE(protect(plain), blob);  // a fresh nonce each time
  }
}

TEST_F(Dpapi, TheKeyIsMadeOnceInAPrivateFileAndKeptAfterwards) {
  EXPECT_FALSE(fs::exists(key_file()));
  const std::vector<std::uint8_t> blob = protect("secret");
  ASSERT_TRUE(fs::is_regular_file(key_file()));
  // Both modes are compared exactly, so a missing bit fails as well as an extra one.
  EXPECT_EQ(permissions_of(key_file()), 0600u);
  EXPECT_EQ(permissions_of(key_file().parent_path()), 0700u);
  EXPECT_EQ(fs::file_size(key_file()), 32u);
  const std::string key = testdata::read_file(key_file());
  (void)protect("again");
  EXPECT_EQ(testdata::read_file(key_file()), key);
  // One entry means the key is alone in its folder: making it left no temporary file behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(key_file().parent_path()), fs::directory_iterator()), 1);
  EXPECT_TRUE(dpapi_unprotect_with_key_file(key_file(), blob).has_value());
}

// Every way of spoiling a blob must give the same error text, so the message does not tell a short
// blob from a changed one or a wrong key.
TEST_F(Dpapi, BlobsThatDoNotOpenAreRefused) {
  const std::vector<std::uint8_t> blob = protect("account");
  const std::string refused = "CryptUnprotectData 失败：Bad message (os error 74)";
  struct Case {
    std::string name;
    std::vector<std::uint8_t> blob;
  };
  std::vector<Case> cases;
  // The intact blob has 7 + 29 = 36 bytes, so the cuts run from nothing at all to 35 bytes, one
  // short of whole.
  for (std::size_t n : {std::size_t{0}, std::size_t{1}, std::size_t{13}, std::size_t{28}, blob.size() - 1}) {
    cases.push_back({"cut to " + std::to_string(n), std::vector<std::uint8_t>(blob.begin(), blob.begin() + n)});
  }
  // Flipping the lowest bit always changes the byte; at offset 0 it turns the version from 1 into
  // 0.
  for (std::size_t at : {std::size_t{0}, std::size_t{1}, std::size_t{13}, std::size_t{15}, blob.size() - 1}) {
    std::vector<std::uint8_t> changed = blob;
    changed[at] ^= 0x01;
    cases.push_back({"byte " + std::to_string(at) + " changed", changed});
  }
  std::vector<std::uint8_t> longer = blob;
  longer.push_back(0);
  cases.push_back({"a byte added", longer});
  const fs::path other_key = dir_ / "other" / "dpapi.key";
  auto other = dpapi_protect_with_key_file(other_key, bytes_of("account"));
  ASSERT_TRUE(other.has_value());
  cases.push_back({"made under another key", *other});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto opened = dpapi_unprotect_with_key_file(key_file(), c.blob);
    ASSERT_FALSE(opened.has_value());
    EXPECT_EQ(opened.error(), refused);
  }
  // The blob opens under its own key, so its refusal above came from the key and not from a
  // damaged blob.
  EXPECT_TRUE(dpapi_unprotect_with_key_file(other_key, *other).has_value());
}

TEST_F(Dpapi, AKeyFileOthersCouldReadOrReplaceIsRefused) {
  const std::vector<std::uint8_t> blob = protect("account");
  const std::string key = testdata::read_file(key_file());
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas capture nothing; the path and the
    // good key bytes reach them as arguments.
    void (*spoil)(const fs::path& key_file, const std::string& key);
    std::string error;
  };
  const Case cases[] = {
      {"readable by others",
       [](const fs::path& file, const std::string&) { fs::permissions(file, fs::perms(0644)); },
       "Permission denied (os error 13)"},
      {"readable by the group",
       [](const fs::path& file, const std::string&) { fs::permissions(file, fs::perms(0640)); },
       "Permission denied (os error 13)"},
      {"executable", [](const fs::path& file, const std::string&) { fs::permissions(file, fs::perms(0700)); },
       "Permission denied (os error 13)"},
      {"a link to the key",
       [](const fs::path& file, const std::string& bytes) {
         // The target gets the right bytes and mode 0600, so the link itself is the only thing
         // left to object to.
         const fs::path real = file.parent_path() / "real.key";
         testdata::write_file(real, bytes);
         fs::permissions(real, fs::perms(0600));
         fs::remove(file);
         fs::create_symlink(real, file);
       },
       "Permission denied (os error 13)"},
      {"a folder", [](const fs::path& file, const std::string&) {
         fs::remove(file);
         fs::create_directory(file);
         // With mode 0600 on the folder, the refusal must come from its not being a regular file.
         fs::permissions(file, fs::perms(0600));
       },
       "Permission denied (os error 13)"},
      {"cut short", [](const fs::path& file, const std::string& bytes) {
         // 31 of the 32 bytes: a wrong length is reported with a different error from a wrong mode
         // or file type.
         testdata::write_file(file, bytes.substr(0, 31));
       },
       "Invalid argument (os error 22)"},
      {"missing", [](const fs::path& file, const std::string&) { fs::remove(file); },
       "No such file or directory (os error 2)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The case before may have left a link or a folder here, and writing through a link would
    // change its target. remove_all deletes either one, and a link without following it.
    fs::remove_all(key_file());
    testdata::write_file(key_file(), key);
    fs::permissions(key_file(), fs::perms(0600));
    // Proves that the restored key works, so the refusal after spoil has no other cause.
    ASSERT_TRUE(dpapi_unprotect_with_key_file(key_file(), blob).has_value());
    c.spoil(key_file(), key);
    auto opened = dpapi_unprotect_with_key_file(key_file(), blob);
    ASSERT_FALSE(opened.has_value());
    EXPECT_EQ(opened.error(), "CryptUnprotectData 失败：" + c.error);
    // Protecting with no key file would make a new one, so this case is left out. It is also the
    // last case, which lets the check after the loop find the file still missing.
    if (std::string_view(c.name) != "missing") {
      // Protecting must refuse an unsuitable key file too, rather than replace it with a new key.
      auto sealed = dpapi_protect_with_key_file(key_file(), bytes_of("x"));
      ASSERT_FALSE(sealed.has_value());
      EXPECT_EQ(sealed.error(), "CryptProtectData 失败：" + c.error);
    }
  }
  // Opening never makes a key: a missing one stays missing.
  EXPECT_FALSE(fs::exists(key_file()));
}

TEST_F(Dpapi, RacingFirstUsersAllEndUpWithTheOneKeyThatWon) {
  constexpr int kThreads = 8;
  // Each thread writes only its own slot and the slots are read after the joins, so no lock is
  // needed.
  std::vector<std::optional<std::vector<std::uint8_t>>> blobs(kThreads);
  std::latch start(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] {
      // Holds every thread until all eight have arrived, so that their first calls overlap as
      // closely as possible.
      start.arrive_and_wait();
      auto blob = dpapi_protect_with_key_file(key_file(), bytes_of("text " + std::to_string(i)));
      if (blob) blobs[i] = std::move(*blob);
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int i = 0; i < kThreads; ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(blobs[i].has_value());
    // A thread that had sealed with a key that lost the race would have a blob that does not open
    // under the key left in the file.
    auto opened = dpapi_unprotect_with_key_file(key_file(), *blobs[i]);
    ASSERT_TRUE(opened.has_value()) << opened.error();
    EXPECT_EQ(*opened, bytes_of("text " + std::to_string(i)));
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(key_file().parent_path()), fs::directory_iterator()), 1);
}

TEST_F(Dpapi, TheDefaultKeyLivesInTheUsersConfigFolder) {
  const char* old_xdg = std::getenv("XDG_CONFIG_HOME");
  // Copied into a string because the setenv calls below may invalidate the pointer from getenv.
  // The nullopt keeps "not set" apart from "set but empty" for the restore at the end.
  const std::optional<std::string> saved = old_xdg ? std::optional<std::string>(old_xdg) : std::nullopt;
  ::setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
  EXPECT_EQ(dpapi_key_path(), key_file());
  auto blob = dpapi_protect(bytes_of("token"));
  ASSERT_TRUE(blob.has_value()) << blob.error();
  EXPECT_TRUE(fs::exists(key_file()));
  auto opened = dpapi_unprotect(*blob);
  ASSERT_TRUE(opened.has_value()) << opened.error();
  EXPECT_EQ(*opened, bytes_of("token"));
  ::setenv("XDG_CONFIG_HOME", "", 1);
  const char* home = std::getenv("HOME");
  // An empty XDG_CONFIG_HOME counts as unset, so the path falls back to .config under HOME.
  // Without a usable HOME there is nothing to compare with.
  if (home && *home) {
    EXPECT_EQ(dpapi_key_path(), fs::path(home) / ".config" / "TavnType" / "dpapi.key");
  }
  if (saved) {
    ::setenv("XDG_CONFIG_HOME", saved->c_str(), 1);
  } else {
    ::unsetenv("XDG_CONFIG_HOME");
  }
}

}  // namespace
}  // namespace tavn
