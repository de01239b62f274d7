// SPDX-License-Identifier: Apache-2.0
#include "product/engine_identity.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "ime_core/json/json.h"
#include "ime_core/platform/child_process.h"
#include "temp_dir/temp_dir_test.h"

namespace tavn {
namespace {

// regex_match must cover the whole text, so a digest that is too long, too short or in capitals
// fails.
bool is_digest(const std::string& text) { return std::regex_match(text, std::regex("[0-9a-f]{64}")); }

// Keys and values are parallel vectors, so keys[i] belongs to values[i] and the order of the JSON
// members can be checked. A missing key reads as an empty string, and a repeated one gives its
// first value.
struct Identity {
  std::vector<std::string> keys;
  std::vector<std::string> values;
  std::string at(std::string_view key) const {
    for (std::size_t i = 0; i < keys.size(); ++i)
      if (keys[i] == key) return values[i];
    return {};
  }
};

// Problems are reported as non-fatal failures. Text that isn't a JSON object gives an identity
// with no keys, which the callers' key checks then catch.
Identity parsed_identity(std::string_view text) {
  auto value = parse_json(text);
  EXPECT_TRUE(value.has_value());
  Identity identity;
  if (!value || !value->is_object()) return identity;
  for (const JsonMember& member : value->members) {
    EXPECT_TRUE(member.value.is_string()) << member.key;
    identity.keys.push_back(member.key);
    identity.values.push_back(member.value.text);
  }
  return identity;
}

TEST(EngineIdentity, SevenMembersInOrderOnOneLineWithDigestsOfTheBuild) {
  const std::string_view text = engine_identity_json();
  EXPECT_EQ(text.find_first_of(" \n\r\t"), std::string_view::npos) << text;
  const Identity identity = parsed_identity(text);
  EXPECT_EQ(identity.keys, (std::vector<std::string>{"version", "source_sha256", "build_sha256", "target", "profile",
                                                     "features", "toolchain_sha256"}));
  EXPECT_EQ(identity.at("version"), "0.10.0");
  EXPECT_EQ(identity.at("target"), TAVN_TARGET_TRIPLE);
  EXPECT_EQ(identity.at("profile"), "release");
  EXPECT_EQ(identity.at("features"), "default,native_pack_decode");
  for (const char* digest : {"source_sha256", "build_sha256", "toolchain_sha256"})
    EXPECT_TRUE(is_digest(identity.at(digest))) << digest << ": " << identity.at(digest);
  // The build digest takes in more than the sources, so the two must not coincide.
  EXPECT_NE(identity.at("source_sha256"), identity.at("build_sha256"));
}

// The build step itself, run over a small tree: each kind of change to the sources, the compiler
// or the flags moves the digests it should and no other.
class IdentityStep : public testdata::TempDirTest {
 protected:
  void write(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }
  // Writes the source list, runs the CMake script as a child process and reads the identity back
  // from the C++ file it generates. Sources are given relative to the tree folder, one on each
  // line.
  Identity run(const std::vector<std::string>& sources, const std::string& flags = "-O2") {
    std::string list;
    for (const auto& source : sources) list += source + "\n";
    write(dir_ / "list.txt", list);
    const auto output = dir_ / "out" / "identity.cpp";
    auto child = spawn_child_process(TAVN_CMAKE_COMMAND,
                                     {"-DSOURCE_ROOT=" + (dir_ / "tree").string(), "-DSOURCE_LIST=" + (dir_ / "list.txt").string(),
                                      "-DCOMPILER=" + (dir_ / "cc").string(), "-DTARGET=x86_64-test-linux",
                                      "-DBUILD_FLAGS=" + flags, "-DOUTPUT=" + output.string(), "-P",
                                      TAVN_IDENTITY_SCRIPT});
    EXPECT_TRUE(child.has_value());
    if (!child) return {};
    // Closing the child's input gives it an end of file there, so it can't wait for input that
    // never comes.
    child->input.reset();
    auto exit = wait_child_process(child->pid);
    EXPECT_TRUE(exit && exit->code == 0 && exit->signal == 0);
    std::stringstream text;
    text << std::ifstream(output).rdbuf();
    const std::string source = text.str();
    // The JSON sits in the generated source as a raw string literal with the delimiter identity.
    // What lies between the opening and closing marks is parsed as it stands, with no escapes to
    // undo.
    const auto begin = source.find("R\"identity(");
    const auto end = source.find(")identity\"");
    EXPECT_NE(begin, std::string::npos);
    EXPECT_NE(end, std::string::npos);
    if (begin == std::string::npos || end == std::string::npos) return {};
    const std::size_t from = begin + std::string_view("R\"identity(").size();
    return parsed_identity(std::string_view(source).substr(from, end - from));
  }
};

TEST_F(IdentityStep, EachInputMovesItsOwnDigests) {
  // The compiler is just a small text file here. Its bytes are what the cases change to get
  // another compiler.
  write(dir_ / "cc", "compiler one");
  write(dir_ / "tree" / "src" / "a.cpp", "int a;");
  write(dir_ / "tree" / "include" / "a.h", "extern int a;");
  const Identity base = run({"src/a.cpp", "include/a.h"});
  ASSERT_EQ(base.keys.size(), 7u);
  EXPECT_EQ(base.at("target"), "x86_64-test-linux");

  // The two flags say whether the source and toolchain digests must differ from the base run. The
  // build digest needs no flag, as it must differ in each case but the first.
  struct Case {
    const char* name;
    std::function<Identity()> change;
    bool source_moves;
    bool toolchain_moves;
  };
  const Case cases[] = {
      {"same inputs in another order", [&] { return run({"include/a.h", "src/a.cpp"}); }, false, false},
      {"other flags", [&] { return run({"src/a.cpp", "include/a.h"}, "-O0"); }, false, false},
      {"a byte of a source", [&] {
         // The source is put back after the run, so that the next case differs from the base by
         // its own change alone.
         write(dir_ / "tree" / "src" / "a.cpp", "int b;");
         Identity changed = run({"src/a.cpp", "include/a.h"});
         write(dir_ / "tree" / "src" / "a.cpp", "int a;");
         return changed;
       }, true, false},
      {"a file renamed", [&] {
         // The new file has the same bytes as a.cpp, so the path alone moves the source digest.
         // The file a.cpp stays on disk but off the list. The next case lists b.cpp without
         // writing it, so it has to come after this one.
         write(dir_ / "tree" / "src" / "b.cpp", "int a;");
         return run({"src/b.cpp", "include/a.h"});
       }, true, false},
      {"a file added", [&] { return run({"src/a.cpp", "include/a.h", "src/b.cpp"}); }, true, false},
      {"another compiler", [&] {
         write(dir_ / "cc", "compiler two");
         Identity changed = run({"src/a.cpp", "include/a.h"});
         write(dir_ / "cc", "compiler one");
         return changed;
       }, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Identity changed = c.change();
    // The keys are checked first: a failed run gives empty values, and those would otherwise be
    // compared as if they were digests.
    ASSERT_EQ(changed.keys, base.keys);
    EXPECT_EQ(changed.at("source_sha256") != base.at("source_sha256"), c.source_moves);
    EXPECT_EQ(changed.at("toolchain_sha256") != base.at("toolchain_sha256"), c.toolchain_moves);
    const bool same_build = std::string_view(c.name) == "same inputs in another order";
    // Other flags leave both the source and the toolchain digest alone, so this line is what shows
    // that they reach the identity. Listing the same files in another order must change none of
    // the three.
    EXPECT_EQ(changed.at("build_sha256") == base.at("build_sha256"), same_build);
  }
}

}  // namespace
}  // namespace tavn
