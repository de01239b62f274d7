// SPDX-License-Identifier: Apache-2.0
// Key names and terminal bytes to the keys a text input processor sends.
#include <gtest/gtest.h>

#include "term_host/key_script.h"

namespace tavn {
namespace {

TEST(KeyScript, CharactersAndNamesBecomeTheirUsLayoutKeys) {
  struct Case {
    std::string script;
    std::vector<TermKey> keys;
  };
  const Case cases[] = {
      {"a", {{0x41, 0x1E, 0}}},
      {"Z", {{0x5A, 0x2C, kShiftMod}}},
      {"1?", {{0x31, 0x02, 0}, {0xBF, 0x35, kShiftMod}}},
      {",", {{0xBC, 0x33, 0}}},
      {" {space}", {{0x20, 0x39, 0}, {0x20, 0x39, 0}}},
      {"{enter}{bs}{esc}{tab}{del}", {{0x0D, 0x1C}, {0x08, 0x0E}, {0x1B, 0x01}, {0x09, 0x0F}, {0x2E, 0x53}}},
      {"{shift}", {{0x10, 0x2A, kShiftMod, true}}},
      {"{left}{right}{up}{down}", {{0x25, 0x4B}, {0x27, 0x4D}, {0x26, 0x48}, {0x28, 0x50}}},
      {"{home}{end}{pgup}{pgdn}", {{0x24, 0x47}, {0x23, 0x4F}, {0x21, 0x49}, {0x22, 0x51}}},
      {"{lbrace}}", {{0xDB, 0x1A, kShiftMod}, {0xDD, 0x1B, kShiftMod}}},
  };
  for (const Case& c : cases) {
    auto keys = parse_key_script(c.script);
    ASSERT_TRUE(keys.has_value()) << c.script << ": " << keys.error();
    EXPECT_EQ(*keys, c.keys) << c.script;
  }
}

TEST(KeyScript, UntypableScriptsNameWhatFailed) {
  const std::pair<std::string, std::string> cases[] = {
      {"ab{nope}", "unknown key {nope}"},
      {"ni{space", "unclosed { at 2"},
      {"\xC3\xA9", "no key types '\xC3'"},
      {"{}", "unknown key {}"},
  };
  for (const auto& [script, error] : cases) {
    auto keys = parse_key_script(script);
    ASSERT_FALSE(keys.has_value()) << script;
    EXPECT_EQ(keys.error(), error);
  }
}

TEST(TerminalKeys, BytesAndEscapeSequencesBecomeKeysAndACutSequenceWaits) {
  const TermKey down = *named_key("down");
  struct Case {
    std::string bytes;
    bool flush;
    std::vector<TermKey> keys;
    std::string left;
  };
  const Case cases[] = {
      {"n\x1b[B", false, {{0x4E, 0x31}, down}, ""},
      {"\x1bOB\x1b[6~\x1b[3~", false, {down, *named_key("pgdn"), *named_key("del")}, ""},
      {"\x7f\r\t", false, {*named_key("bs"), *named_key("enter"), *named_key("tab")}, ""},
      {std::string("\0", 1), false, {*named_key("shift")}, ""},
      {"a\x1b", false, {{0x41, 0x1E}}, "\x1b"},       // may be the start of a sequence
      {"a\x1b", true, {{0x41, 0x1E}, *named_key("esc")}, ""},
      {"\x1b[", false, {}, "\x1b["},
      {"\x1b[1;5A", false, {}, ""},  // Ctrl+Up: a key this host does not type
      {"\x1b\x1b[A", false, {*named_key("esc"), *named_key("up")}, ""},
  };
  for (const Case& c : cases) {
    std::string pending = c.bytes;
    EXPECT_EQ(take_terminal_keys(pending, c.flush), c.keys) << testing::PrintToString(c.bytes);
    EXPECT_EQ(pending, c.left) << testing::PrintToString(c.bytes);
  }
  std::string split = "\x1b[";
  EXPECT_TRUE(take_terminal_keys(split, false).empty());
  split += "B";
  EXPECT_EQ(take_terminal_keys(split, false), std::vector<TermKey>{down});
}

}  // namespace
}  // namespace tavn
