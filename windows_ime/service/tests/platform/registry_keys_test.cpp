// SPDX-License-Identifier: Apache-2.0
#include "platform/registry_keys.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ime_core/json/json.h"
#include "platform/registry.h"
#include "platform/registry_hive.h"
#include "temp_dir/temp_dir_test.h"

namespace tavn {
namespace {

using Names = std::vector<std::string>;

// Checks a registry kept in JSON files at two levels. RegistryHive parses, edits and prints one
// document in memory, and the reg_ functions do the same to files on disk through a key, which is
// a hive file plus a path. The file tests run in a fixture that points the environment at a temp
// folder, so the fixture must be set up before a hive path is asked for. They write through keys
// and look at the file, or write raw JSON and read it through keys; error_of folds a result into
// one code to compare.
template <class T>
long error_of(const std::expected<T, long>& result) {
  return result ? kRegistryOk : result.error();
}

// A text that does not parse marks the test as failed and gives an empty hive, so the caller
// carries on without reading an empty optional.
RegistryHive hive_of(std::string_view text) {
  std::optional<RegistryHive> hive = parse_registry_hive(text);
  EXPECT_TRUE(hive.has_value()) << text;
  return hive ? std::move(*hive) : RegistryHive{};
}

TEST(RegistryHive, ADocumentThatIsNotAHiveReadsAsNone) {
  // Twenty nested arrays in a document that is otherwise well formed, so the depth alone is what
  // gets it refused.
  const std::string too_deep = R"({"K":{"v":)" + std::string(20, '[') + std::string(20, ']') + "}}";
  // In turn: a list at the top, a string at the top, a key that is a number instead of an object,
  // a missing last brace, and a UTF-8 lead byte with nothing after it.
  const std::string_view not_hives[] = {R"([{"K":{}}])", R"("K")", R"({"K":{},"J":1})", R"({"K":{"v":1})",
                                        "{\"K\":{\"v\":\"\xC3\"}}", too_deep};
  for (const std::string_view text : not_hives) {
    EXPECT_FALSE(parse_registry_hive(text).has_value()) << text;
  }
  // A file someone created empty holds nothing to lose.
  for (const std::string_view blank : {"", " \n\t\r"}) {
    const std::optional<RegistryHive> hive = parse_registry_hive(blank);
    ASSERT_TRUE(hive.has_value());
    EXPECT_TRUE(hive->key_paths().empty());
  }
}

TEST(RegistryHive, ValuesReadByTheirKind) {
  // 4294967295 is the largest value 32 bits hold and 4294967296 is one past it. "dup" repeats
  // inside one object and again in a second "K".
  const RegistryHive hive = hive_of(R"({"K": {"max": 4294967295, "over": 4294967296, "minus": -1, "half": 1.5,
      "text": "你好", "flag": true, "dup": 1, "dup": 2}, "K": {"dup": 3}})");
  struct Case {
    const char* name;
    std::optional<std::uint32_t> dword;
    std::optional<std::string> text;
  };
  for (const Case& c : {Case{"max", 4294967295u, {}}, Case{"over", {}, {}}, Case{"minus", {}, {}},
                        Case{"half", {}, {}}, Case{"text", {}, "你好"}, Case{"flag", {}, {}},
                        Case{"dup", 1u, {}},  // the first of a repeat, as every reader has seen it
                        Case{"absent", {}, {}}}) {
    // Both readers are asked for each name, so a value of the other kind must read as absent and
    // not be converted.
    EXPECT_EQ(hive.find_dword("K", c.name), c.dword) << c.name;
    EXPECT_EQ(hive.find_string("K", c.name), c.text) << c.name;
  }
  // What no reader sees is not written back either.
  EXPECT_EQ(hive.value_names("K"), (Names{"max", "over", "minus", "half", "text", "flag", "dup"}));
}

TEST(RegistryHive, AKeyExistsThroughTheKeysBelowIt) {
  // "K\a" and "Kx" are not written as keys here; they exist because a longer path passes through
  // them.
  const RegistryHive hive = hive_of(R"({"K\\a\\deep":{}, "K\\a b":{}, "K\\c":{}, "K":{}, "Kx\\y":{}})");
  // As whole paths "K\a b" sorts before "K\a\deep", since a space is below a backslash, yet the
  // names must come out as "a" then "a b". "Kx" shares letters with "K" but is not below it.
  EXPECT_EQ(hive.subkey_names("K"), (Names{"a", "a b", "c"}));
  EXPECT_EQ(hive.subkey_names(""), (Names{"K", "Kx"}));
  EXPECT_TRUE(hive.subkey_names("K\\c").empty());
  for (const std::string_view path : {"", "K", "K\\a", "K\\a\\deep", "Kx"}) EXPECT_TRUE(hive.has_key(path)) << path;
  // Paths are compared exactly: another case does not match, and a trailing separator is not
  // dropped.
  for (const std::string_view path : {"k", "K\\A", "K\\a\\", "K\\d", "Kx\\"}) EXPECT_FALSE(hive.has_key(path)) << path;
}

TEST(RegistryHive, DeletingALeafKeepsItsParent) {
  RegistryHive hive = hive_of(R"({"A\\B\\C":{"v":1}})");
  // "A\B" is not written in the document, but a key lies below it, so the answer is Refused and
  // not NoSuchKey.
  EXPECT_EQ(hive.delete_key("A\\B"), HiveEdit::Refused);
  EXPECT_EQ(hive.delete_key(""), HiveEdit::Refused);
  EXPECT_EQ(hive.delete_key("A\\X"), HiveEdit::NoSuchKey);
  EXPECT_EQ(hive.delete_key("A\\B\\C"), HiveEdit::Changed);
  // "A\B" existed just through the leaf. Deleting the leaf has to write the parent as a key of its
  // own, or it would vanish too; the next delete does the same for "A".
  EXPECT_EQ(hive.key_paths(), (Names{"A\\B"}));
  EXPECT_EQ(hive.delete_key("A\\B"), HiveEdit::Changed);
  EXPECT_EQ(hive.key_paths(), (Names{"A"}));
}

TEST(RegistryHive, ValuesAreSetOnlyOnKeysThatExist) {
  RegistryHive hive = hive_of(R"({"A\\B":{"v":"x"}})");
  EXPECT_EQ(hive.set_string("Z", "v", "x"), HiveEdit::NoSuchKey);
  // Setting the text already there counts as no change, which sets it apart from an edit that
  // alters the hive.
  EXPECT_EQ(hive.set_string("A\\B", "v", "x"), HiveEdit::Unchanged);
  EXPECT_EQ(hive.set_dword("A", "", 7), HiveEdit::Changed);  // "A" exists through "A\B"
  // Setting a value on a key that existed through its child makes it a written key, listed beside
  // the child.
  EXPECT_EQ(hive.key_paths(), (Names{"A", "A\\B"}));
  EXPECT_EQ(hive.find_dword("A", ""), 7u);
  EXPECT_EQ(hive.set_string("A", "", "now text"), HiveEdit::Changed);
  // A name holds one value: the text replaces the number instead of standing beside it, so the
  // name is still listed once.
  EXPECT_EQ(hive.find_dword("A", ""), std::nullopt);
  EXPECT_EQ(hive.value_names("A"), (Names{""}));
}

// The hive is written back as JSON: text that is not UTF-8 would make the whole file unreadable.
TEST(RegistryHive, IllFormedTextIsNeverWritten) {
  RegistryHive hive = hive_of(R"({"K":{}})");
  const std::string before = hive.to_json();
  // Ill-formed text is tried as a key path, a value name and a value. The bytes are one that UTF-8
  // never uses, a lead byte alone, two bytes of a three-byte character, an encoded surrogate and a
  // lone continuation byte.
  const std::vector<std::function<HiveEdit()>> edits = {
      [&] { return hive.create_key("K\\\xFF"); },
      [&] { return hive.set_string("K", "\xC3", "v"); },
      [&] { return hive.set_string("K", "v", "\xE4\xBD"); },
      [&] { return hive.set_dword("K\xED\xA0\x80", "v", 1); },
      [&] { return hive.delete_key("\x80"); },
  };
  for (std::size_t i = 0; i < edits.size(); ++i) {
    // The check comes before the key is looked up: the last edit names a key that is not there and
    // still gets IllFormedText, not NoSuchKey.
    EXPECT_EQ(edits[i](), HiveEdit::IllFormedText) << i;
    EXPECT_EQ(hive.to_json(), before) << i;
  }
}

// Joining "" adds nothing, so such a key would be reached as its parent, never as itself.
TEST(RegistryHive, ANewKeyPathWithAnEmptyPartIsNotMade) {
  RegistryHive hive = hive_of(R"({"K":{}, "Odd\\":{}})");
  const std::string before = hive.to_json();
  // The empty part stands in front, at the end, in the middle, and on both sides of a lone
  // separator.
  for (const std::string_view path : {"\\K", "K\\", "K\\\\x", "\\"}) {
    EXPECT_EQ(hive.create_key(path), HiveEdit::EmptyPart) << path;
    EXPECT_EQ(hive.to_json(), before) << path;
  }
  EXPECT_EQ(hive.create_key("Odd\\"), HiveEdit::Unchanged);  // one already written is kept as it is
}

TEST(RegistryHive, WrittenBackItReadsAsTheSameHiveAndKeepsWhatItDoesNotRead) {
  // The first key holds text that needs escaping; "Other" holds kinds that neither reader returns.
  // 18446744073709551616 is 2 to the 64th, one more than an unsigned 64-bit integer holds, so it
  // can survive only as text.
  RegistryHive hive = hive_of(R"({"CLSID\\{1}":{"":"输入法 \"Tavn\"\n\t\u0001", "n":42},
      "Other":{"flag":true, "list":[1,{"x":null}], "big":18446744073709551616, "exp":1e5}, "Empty":{}})");
  ASSERT_EQ(hive.create_key("新\\键"), HiveEdit::Changed);
  ASSERT_EQ(hive.set_string("新\\键", "名", "值"), HiveEdit::Changed);
  const std::string text = hive.to_json();
  const RegistryHive again = hive_of(text);
  EXPECT_EQ(again.key_paths(), hive.key_paths());
  // Printing the reparsed hive gives the same text, so repeated writes do not drift.
  EXPECT_EQ(again.to_json(), text);
  EXPECT_EQ(again.find_string("CLSID\\{1}", ""), "输入法 \"Tavn\"\n\t\x01");
  EXPECT_EQ(again.find_string("新\\键", "名"), "值");
  EXPECT_EQ(again.find_dword("CLSID\\{1}", "n"), 42u);

  // The hive's own readers would show nothing for these values, so the plain JSON parser looks at
  // the printed text instead.
  const auto document = parse_json(text);
  ASSERT_TRUE(document.has_value());
  const JsonValue* other = document->find("Other");
  ASSERT_NE(other, nullptr);
  EXPECT_TRUE(other->find("flag")->boolean);
  EXPECT_EQ(other->find("list")->items.at(1).find("x")->kind, JsonValue::Kind::Null);
  EXPECT_EQ(other->find("big")->text, "18446744073709551616");
  // The number keeps its spelling: it comes back as 1e5 and not as 100000.
  EXPECT_EQ(other->find("exp")->text, "1e5");
}

// Each test has hives of its own: TAVN_REGISTRY_DIR holds both, XDG_CONFIG_HOME points at a folder
// that is never made unless a test asks for it.
class RegistryKeys : public testdata::TempDirTest {
 protected:
  // The base goes first because both new values are built from dir_. The old values are saved
  // before either variable is changed.
  void SetUp() override {
    testdata::TempDirTest::SetUp();
    for (const char* name : {"XDG_CONFIG_HOME", "TAVN_REGISTRY_DIR"}) {
      const char* old = std::getenv(name);
      // A variable that was not set is saved as nullopt, so that TearDown unsets it again instead
      // of leaving it set to something.
      saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
    }
    ::setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
    ::setenv("TAVN_REGISTRY_DIR", (dir_ / "reg").c_str(), 1);
  }
  // Puts the environment back from saved_ before the base class ends its own part, so the
  // variables no longer point into dir_ by then.
  void TearDown() override {
    for (const auto& [name, value] : saved_) {
      if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
      } else {
        ::unsetenv(name.c_str());
      }
    }
    testdata::TempDirTest::TearDown();
  }

  std::filesystem::path user_file() const { return dir_ / "reg" / "registry.json"; }
  std::filesystem::path machine_file() const { return dir_ / "reg" / "machine-registry.json"; }

  // Puts raw bytes in place without going through the reg_ functions, so a test can start from a
  // hive that those would not write.
  static void write(const std::filesystem::path& file, std::string_view text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
  }
  // Reads in binary, so that a comparison covers each byte of the file.
  static std::string bytes_of(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Creating a key that already exists succeeds too, and tests use this to get hold of one. A
  // failure is recorded and an empty key returned, so the test goes on.
  static RegistryKey created(RegistryRoot root, std::string_view path) {
    std::expected<RegistryKey, long> key = reg_create_key(root, path);
    EXPECT_EQ(error_of(key), kRegistryOk) << path;
    return key.value_or(RegistryKey{});
  }
  // Opens the key afresh for each read. A failed open and a failed read come back the same way, as
  // the code of whichever failed.
  static std::expected<std::string, long> string_at(RegistryRoot root, std::string_view path, std::string_view name) {
    const std::expected<RegistryKey, long> key = reg_open_key(root, path);
    if (!key) return std::unexpected(key.error());
    return reg_read_string(*key, name);
  }

  // One entry for each variable that SetUp changes; nullopt means it was not set before.
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(RegistryKeys, ValuesSetAreReadBackByNameAndType) {
  const RegistryKey key = created(RegistryRoot::CurrentUser, R"(Software\Tavn\Test)");
  EXPECT_EQ(key.hive, user_file());
  EXPECT_EQ(reg_set_string(key, "Name", "蒙古文 Tavn"), kRegistryOk);
  EXPECT_EQ(reg_set_string(key, "", "默认"), kRegistryOk);
  EXPECT_EQ(reg_set_dword(key, "Count", 4294967295u), kRegistryOk);

  const std::expected<RegistryKey, long> opened = reg_open_key(RegistryRoot::CurrentUser, R"(Software\Tavn\Test)");
  ASSERT_TRUE(opened.has_value());
  EXPECT_EQ(reg_read_string(*opened, "Name"), "蒙古文 Tavn");
  EXPECT_EQ(reg_read_string(*opened, ""), "默认");
  EXPECT_EQ(reg_read_dword(*opened, "Count"), 4294967295u);
  // A value of the other type gives the same code as a missing one, so a caller cannot tell the
  // two apart.
  EXPECT_EQ(reg_read_string(*opened, "Count"), std::unexpected(kRegistryFileNotFound));
  EXPECT_EQ(reg_read_dword(*opened, "Name"), std::unexpected(kRegistryFileNotFound));
  EXPECT_EQ(reg_read_string(*opened, "Missing"), std::unexpected(kRegistryFileNotFound));
  EXPECT_EQ(error_of(reg_open_key(RegistryRoot::CurrentUser, R"(Software\Tavn\Other)")), kRegistryFileNotFound);
  // The two roots are separate files: what was made for the user does not show under the machine.
  EXPECT_EQ(error_of(reg_open_key(RegistryRoot::LocalMachine, R"(Software\Tavn\Test)")), kRegistryFileNotFound);
}

// The theme reader and the keys read one hive the same way; its stamp cache sees each replacement.
TEST_F(RegistryKeys, TheThemeReaderSeesWhatAKeyWrote) {
  const RegistryKey key = created(RegistryRoot::CurrentUser, kPersonalizeKey);
  for (const std::uint32_t value : {1u, 10u, 0u}) {  // sizes apart, as the stamp has no finer clock
    ASSERT_EQ(reg_set_dword(key, "AppsUseLightTheme", value), kRegistryOk);
    const AppsTheme theme = read_apps_use_light_theme();
    EXPECT_TRUE(theme.found);
    EXPECT_EQ(theme.value, value);
  }
}

TEST_F(RegistryKeys, SubkeysComeInNameOrderThenNoMoreItems) {
  // Made out of order on purpose. "a" exists just through "deep" and must be listed once, and
  // "Rootx" shares a prefix with "Root" without being below it.
  for (const char* path : {R"(Root\b)", R"(Root\a\deep)", R"(Root\a b)", R"(Root\c)", R"(Rootx\other)"}) {
    created(RegistryRoot::CurrentUser, path);
  }
  const RegistryKey root = created(RegistryRoot::CurrentUser, "Root");
  Names names;
  std::uint32_t index = 0;
  // The condition assigns and tests in one go and the loop stops at the first error, which leaves
  // index one past the last name: 4 here.
  for (std::expected<std::string, long> name; (name = reg_enum_subkey(root, index)).has_value(); ++index) {
    names.push_back(*name);
  }
  EXPECT_EQ(names, (Names{"a", "a b", "b", "c"}));
  EXPECT_EQ(error_of(reg_enum_subkey(root, index)), kRegistryNoMoreItems);
  EXPECT_EQ(error_of(reg_enum_subkey(root, 1000)), kRegistryNoMoreItems);
}

TEST_F(RegistryKeys, OnlyAKeyWithoutSubkeysIsDeleted) {
  struct Case {
    const char* parent;
    const char* name;
    long result;
    const char* gone;  // the key that no longer opens, if any
  };
  for (const Case& c : {Case{"Tree", "Branch", kRegistryAccessDenied, nullptr},
                        Case{"Tree", "Absent", kRegistryFileNotFound, nullptr},
                        Case{R"(Tree\Branch)", "Leaf", kRegistryOk, R"(Tree\Branch\Leaf)"}}) {
    SCOPED_TRACE(std::string(c.parent) + "\\" + c.name);
    // The passes share one hive, so the tree is made sure of each time; in the second and third
    // pass this just opens what is there.
    const RegistryKey leaf = created(RegistryRoot::CurrentUser, R"(Tree\Branch\Leaf)");
    ASSERT_EQ(reg_set_string(leaf, "v", "leaf"), kRegistryOk);
    const RegistryKey parent = created(RegistryRoot::CurrentUser, c.parent);
    EXPECT_EQ(reg_delete_key(parent, c.name), c.result);
    // Deleting the leaf must leave both parents open, and a refused or failed delete must leave
    // all three keys.
    for (const char* path : {"Tree", R"(Tree\Branch)", R"(Tree\Branch\Leaf)"}) {
      const bool expect_gone = c.gone != nullptr && std::string_view(c.gone) == path;
      EXPECT_EQ(reg_open_key(RegistryRoot::CurrentUser, path).has_value(), !expect_gone) << path;
    }
    if (c.gone == nullptr) {
      EXPECT_EQ(reg_read_string(leaf, "v"), "leaf");
    }
  }
}

TEST_F(RegistryKeys, AnotherKeyOfTheHiveSurvivesEveryWrite) {
  ASSERT_EQ(reg_set_string(created(RegistryRoot::CurrentUser, "Keep"), "v", "kept"), kRegistryOk);
  // The order matters: the two sets need the key that the first write makes, and the delete comes
  // last. The keys are put together from file and path without being opened.
  const std::vector<std::pair<std::string, std::function<long()>>> writes = {
      {"create", [] { return error_of(reg_create_key(RegistryRoot::CurrentUser, R"(Work\Item)")); }},
      {"set string", [] { return reg_set_string({current_user_registry_file(), R"(Work\Item)"}, "s", "x"); }},
      {"set dword", [] { return reg_set_dword({current_user_registry_file(), R"(Work\Item)"}, "d", 3); }},
      {"create subkey", [] { return error_of(reg_create_subkey({current_user_registry_file(), "Work"}, "Next")); }},
      {"delete", [] { return reg_delete_key({current_user_registry_file(), "Work"}, "Item"); }},
  };
  for (const auto& [what, write] : writes) {
    EXPECT_EQ(write(), kRegistryOk) << what;
    EXPECT_EQ(string_at(RegistryRoot::CurrentUser, "Keep", "v"), "kept") << what;
  }
  // With "Item" deleted, "Next" is the one subkey left under "Work" and so has index 0.
  EXPECT_EQ(reg_enum_subkey({user_file(), "Work"}, 0), "Next");
}

TEST_F(RegistryKeys, ClassesRootWritesGoToTheUsersClasses) {
  // The root opens while no hive exists yet: a caller holding only the root deletes from it.
  const std::expected<RegistryKey, long> root = reg_open_key(RegistryRoot::ClassesRoot, "");
  ASSERT_TRUE(root.has_value());
  EXPECT_EQ(root->hive, user_file());
  const RegistryKey key = created(RegistryRoot::ClassesRoot, R"(CLSID\{X}\InprocServer32)");
  EXPECT_EQ(key.hive, user_file());
  // A path under ClassesRoot is stored below Software\Classes in the user's hive, so the same
  // value can be read through CurrentUser with the full path.
  EXPECT_EQ(key.path, R"(Software\Classes\CLSID\{X}\InprocServer32)");
  ASSERT_EQ(reg_set_string(key, "", "/usr/lib/TavnTip.dll"), kRegistryOk);
  EXPECT_EQ(string_at(RegistryRoot::CurrentUser, R"(Software\Classes\CLSID\{X}\InprocServer32)", ""),
            "/usr/lib/TavnTip.dll");
  EXPECT_FALSE(std::filesystem::exists(machine_file()));

  EXPECT_EQ(reg_delete_key(*root, R"(CLSID\{X}\InprocServer32)"), kRegistryOk);
  EXPECT_EQ(error_of(reg_open_key(RegistryRoot::ClassesRoot, R"(CLSID\{X}\InprocServer32)")), kRegistryFileNotFound);
  // "{X}" was never created by itself; it must outlive the delete of its one subkey.
  EXPECT_TRUE(reg_open_key(RegistryRoot::CurrentUser, R"(Software\Classes\CLSID\{X})").has_value());
}

TEST_F(RegistryKeys, ClassesRootReadsFallBackToTheMachine) {
  // The user's file also has ".tvn" at its top level, outside Software\Classes. That one must not
  // be taken for a class, so the lookup goes on to the machine's file.
  write(machine_file(), R"({"Software\\Classes\\.tvn": {"": "machine"}, "Software\\Classes\\Both": {"": "machine"}})");
  write(user_file(), R"({"Software\\Classes\\Both": {"": "user"}, ".tvn": {"": "not classes"}})");
  EXPECT_EQ(string_at(RegistryRoot::ClassesRoot, ".tvn", ""), "machine");
  // The opened key names the file it was found in, which here is not the one that ClassesRoot
  // writes go to.
  EXPECT_EQ(reg_open_key(RegistryRoot::ClassesRoot, ".tvn")->hive, machine_file());
  EXPECT_EQ(string_at(RegistryRoot::ClassesRoot, "Both", ""), "user");
  EXPECT_EQ(error_of(reg_open_key(RegistryRoot::ClassesRoot, "Neither")), kRegistryFileNotFound);
}

TEST_F(RegistryKeys, AWrittenHiveIsTheOwnersAloneWithNoTemporaryLeft) {
  ::unsetenv("TAVN_REGISTRY_DIR");  // the folder under XDG_CONFIG_HOME is made by the write
  created(RegistryRoot::CurrentUser, "K");
  const std::filesystem::path folder = dir_ / "config" / "TavnType";
  struct stat st {};
  ASSERT_EQ(::stat(folder.c_str(), &st), 0);
  // The mask drops the file type and keeps the permission bits with the special ones, so 0700
  // means no access for group or others and no extra bit set.
  EXPECT_EQ(st.st_mode & 07777, 0700u);
  for (const char* name : {"registry.json", "registry.json.lock"}) {
    ASSERT_EQ(::stat((folder / name).c_str(), &st), 0) << name;
    EXPECT_EQ(st.st_mode & 07777, 0600u) << name;
  }
  Names names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::ranges::sort(names);
  // A directory is listed in no fixed order, hence the sort. The lock file is meant to stay; a
  // leftover temporary would show as a third name.
  EXPECT_EQ(names, (Names{"registry.json", "registry.json.lock"}));
}

TEST_F(RegistryKeys, AHiveThatDoesNotParseRefusesWritesAndKeepsItsBytes) {
  // A document cut off after a comma, a list at the top, a key that is a number, and a byte that
  // is not UTF-8.
  for (const std::string_view text : {R"({"K": {"v": 1}, )", R"(["K"])", R"({"K": 5})", "{\"K\":{\"v\":\"\xFF\"}}"}) {
    SCOPED_TRACE(text);
    write(user_file(), text);
    // Built by hand, because opening "K" in such a file fails, as the last check of the loop
    // shows.
    const RegistryKey key{user_file(), "K"};
    EXPECT_EQ(error_of(reg_create_key(RegistryRoot::CurrentUser, "New")), kRegistryAccessDenied);
    EXPECT_EQ(reg_set_string(key, "v", "x"), kRegistryAccessDenied);
    EXPECT_EQ(reg_set_dword(key, "v", 1), kRegistryAccessDenied);
    EXPECT_EQ(reg_delete_key({user_file(), ""}, "K"), kRegistryAccessDenied);
    // A write that took the unreadable file for an empty hive would replace everything in it with
    // the one new key.
    EXPECT_EQ(bytes_of(user_file()), text);
    // Reading treats the broken file as having no keys, while writing is denied: the two sides
    // give different codes.
    EXPECT_EQ(error_of(reg_open_key(RegistryRoot::CurrentUser, "K")), kRegistryFileNotFound);
  }
  write(user_file(), "\n");  // blank holds nothing to keep
  EXPECT_TRUE(reg_create_key(RegistryRoot::CurrentUser, "New").has_value());
}

TEST_F(RegistryKeys, AWriteThatCannotBeMadeIsDenied) {
  // A plain file stands where a folder is needed, so making the folder fails whatever rights the
  // test runs with.
  write(dir_ / "plain-file", "");
  ::setenv("TAVN_REGISTRY_DIR", (dir_ / "plain-file" / "reg").c_str(), 1);
  EXPECT_EQ(error_of(reg_create_key(RegistryRoot::CurrentUser, "K")), kRegistryAccessDenied);
  EXPECT_EQ(reg_set_string({current_user_registry_file(), ""}, "v", "x"), kRegistryAccessDenied);
}

TEST_F(RegistryKeys, ANameTheHiveCannotHoldIsRefusedAndTheHiveKept) {
  const RegistryKey key = created(RegistryRoot::CurrentUser, "K");
  const std::string before = bytes_of(user_file());
  // Joined to "K" this becomes "K\\x", with an empty part in the middle. It gives the same code as
  // ill-formed text.
  EXPECT_EQ(error_of(reg_create_subkey(key, "\\x")), kRegistryInvalidParameter);
  EXPECT_EQ(error_of(reg_create_subkey(key, "\xFF")), kRegistryInvalidParameter);
  EXPECT_EQ(reg_set_string(key, "v", "\xE4\xBD"), kRegistryInvalidParameter);
  EXPECT_EQ(bytes_of(user_file()), before);
}

// An open key holds nothing: one deleted meanwhile is not brought back by setting a value on it.
TEST_F(RegistryKeys, ValuesOfADeletedKeyAreNotFound) {
  const RegistryKey key = created(RegistryRoot::CurrentUser, R"(A\Gone)");
  ASSERT_EQ(reg_delete_key(created(RegistryRoot::CurrentUser, "A"), "Gone"), kRegistryOk);
  EXPECT_EQ(reg_set_string(key, "v", "x"), kRegistryFileNotFound);
  EXPECT_EQ(reg_set_dword(key, "v", 1), kRegistryFileNotFound);
  EXPECT_EQ(error_of(reg_open_key(RegistryRoot::CurrentUser, R"(A\Gone)")), kRegistryFileNotFound);
}

// Each write reads and replaces the whole file; without the lock, one thread's change is lost
// when the other replaces the file with what it read before.
TEST_F(RegistryKeys, TwoThreadsCreatingKeysAtOnceLoseNone) {
  constexpr int kPerThread = 50;
  // Each thread counts in a slot of its own, so the counters need no lock.
  std::vector<long> failures(2, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < 2; ++t) {
    threads.emplace_back([t, &failures] {
      for (int i = 0; i < kPerThread; ++i) {
        // The thread's number is part of the name, so the 100 paths all differ and a lost write
        // shows as a lower count.
        const std::string path = "Load\\t" + std::to_string(t) + "-" + std::to_string(i);
        if (!reg_create_key(RegistryRoot::CurrentUser, path)) ++failures[t];
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(failures, (std::vector<long>{0, 0}));
  const RegistryKey load{user_file(), "Load"};
  std::uint32_t count = 0;
  while (reg_enum_subkey(load, count)) ++count;
  // The loop stops at the first index without a subkey, so count is the number of keys: 2 times
  // 50.
  EXPECT_EQ(count, 2u * kPerThread);
}

TEST_F(RegistryKeys, TheHiveFilesFollowTheRegistryFolder) {
  struct Case {
    std::optional<std::string> registry_dir;
    std::filesystem::path user;
    std::filesystem::path machine;
  };
  const std::filesystem::path xdg_user = dir_ / "config" / "TavnType" / "registry.json";
  // The folder differs from one case to the next within one process, so each call has to read the
  // variable anew; a path kept from the first call would fail the second case.
  for (const Case& c : {Case{(dir_ / "a").string(), dir_ / "a" / "registry.json", dir_ / "a" / "machine-registry.json"},
                        Case{"", xdg_user, "/etc/TavnType/registry.json"},
                        Case{(dir_ / "b").string(), dir_ / "b" / "registry.json", dir_ / "b" / "machine-registry.json"},
                        Case{std::nullopt, xdg_user, "/etc/TavnType/registry.json"}}) {
    if (c.registry_dir) {
      ::setenv("TAVN_REGISTRY_DIR", c.registry_dir->c_str(), 1);
    } else {
      ::unsetenv("TAVN_REGISTRY_DIR");
    }
    EXPECT_EQ(current_user_registry_file(), c.user);
    EXPECT_EQ(local_machine_registry_file(), c.machine);
  }
}

}  // namespace
}  // namespace tavn
