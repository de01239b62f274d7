// SPDX-License-Identifier: Apache-2.0
#include "shortcut/shortcut.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

namespace tavn {
namespace {

// Covers a hot key setting from text to use: writing and reading its text, deciding whether it can
// be registered, repairing a whole set, and the JSON forms. These steps depend on each other. A
// JSON text that is no hot key is read as key 0, which shortcut_registrable refuses, so
// repair_shortcuts then puts the default back. Most tests walk a table of inputs and results,
// while one repair test checks general rules over many generated sets.
constexpr std::uint32_t kCtrl = kShortcutCtrl;
constexpr std::uint32_t kAlt = kShortcutAlt;
constexpr std::uint32_t kShift = kShortcutShift;
constexpr std::uint32_t kWin = kShortcutWin;

// A text that is not valid JSON is reported here, and the caller goes on with a default JsonValue
// instead of reading an empty result.
JsonValue json(std::string_view text) {
  auto parsed = parse_json(text);
  EXPECT_TRUE(parsed.has_value()) << text;
  return parsed.value_or(JsonValue{});
}

// Modifiers come out as Ctrl, Alt, Shift, Win. A key without a name is written as VK and
// upper-case hex digits, at least two of them: 0x05 gives VK05 and 0x1234 gives VK1234. Off needs
// key 0xFFFF with no modifier bits at all, so the meaningless bit 0x08 turns it into VKFFFF even
// though that bit is not shown.
TEST(ShortcutText, WritesModifiersInOneOrderThenTheKeysName) {
  struct Case {
    Shortcut shortcut;
    std::string text;
  };
  const Case cases[] = {
      {Shortcut::off(), "Off"},
      {{0x20, kCtrl}, "Ctrl+Space"},
      {{0x45, kCtrl | kShift}, "Ctrl+Shift+E"},
      {{0x45, kShift | kWin | kAlt | kCtrl}, "Ctrl+Alt+Shift+Win+E"},
      {{0x09, kAlt}, "Alt+Tab"},
      {{0x0D, kCtrl}, "Ctrl+Enter"},
      {{0x1B, kCtrl | kShift}, "Ctrl+Shift+Esc"},
      {{0x2E, kCtrl | kAlt}, "Ctrl+Alt+Delete"},
      {{0x2D, kCtrl}, "Ctrl+Insert"},
      {{0x24, kCtrl}, "Ctrl+Home"},
      {{0x23, kCtrl}, "Ctrl+End"},
      {{0x21, kCtrl}, "Ctrl+PageUp"},
      {{0x22, kCtrl}, "Ctrl+PageDown"},
      {{0x70, kAlt}, "Alt+F1"},
      {{0x7B, kAlt}, "Alt+F12"},
      {{0x7C, kAlt}, "Alt+VK7C"},  // F13 has no name
      {{0xC0, kCtrl}, "Ctrl+`"},
      {{0x30, kCtrl}, "Ctrl+0"},
      {{0x39, kCtrl}, "Ctrl+9"},
      {{0x41, 0}, "A"},
      {{0x5A, kCtrl}, "Ctrl+Z"},
      {{0xBA, kCtrl}, "Ctrl+VKBA"},
      {{0x05, kCtrl}, "Ctrl+VK05"},
      {{0x1234, kCtrl}, "Ctrl+VK1234"},
      {{0x45, kCtrl | 0x08 | 0x100}, "Ctrl+E"},  // bits without meaning are not shown
      {{0xFFFF, kCtrl}, "Ctrl+VKFFFF"},          // Off only without modifiers
      {{0xFFFF, 0x08}, "VKFFFF"},
      {{0, 0}, "VK00"},
  };
  for (const Case& c : cases) EXPECT_EQ(shortcut_text(c.shortcut), c.text) << c.text;
}

// The text is split at each plus sign, and the parts are trimmed, wide and no-break spaces
// included, and compared without regard to case. Empty parts are dropped and repeated modifiers
// merge, so "+Ctrl+A+" and "Ctrl+Ctrl+A" both read as Ctrl+A. Exactly one key must remain:
// "Ctrl+Alt" has none and "Ctrl+A+B" has two.
TEST(ParseShortcut, ReadsModifiersAndOneKeyInAnyOrderAndCase) {
  struct Case {
    std::string text;
    std::optional<Shortcut> shortcut;
  };
  // The words for Off count only as the whole text, so "Ctrl+Off" fails. Function keys are read as
  // numbers from 1 to 12 with leading zeros allowed: "F0012" is 12 and gives 0x70 + 11 = 0x7B,
  // while F0 and F13 fail. A lone "f" is the letter key 0x46.
  const Case cases[] = {
      {"Ctrl+Space", Shortcut{0x20, kCtrl}},
      {" ctrl + SHIFT + e ", Shortcut{0x45, kCtrl | kShift}},
      {"Shift+Ctrl+E", Shortcut{0x45, kCtrl | kShift}},
      {"control+alt+q", Shortcut{0x51, kCtrl | kAlt}},
      {"Ctrl+Ctrl+A", Shortcut{0x41, kCtrl}},
      {"Ctrl++A", Shortcut{0x41, kCtrl}},
      {"+Ctrl+A+", Shortcut{0x41, kCtrl}},
      {"\u3000Ctrl+\u00a0A\u3000", Shortcut{0x41, kCtrl}},
      {"Meta+E", Shortcut{0x45, kWin}},
      {"super+e", Shortcut{0x45, kWin}},
      {"WIN+E", Shortcut{0x45, kWin}},
      {"E", Shortcut{0x45, 0}},
      {"7", Shortcut{0x37, 0}},
      {"Alt+pageup", Shortcut{0x21, kAlt}},
      {"Ctrl+ENTER", Shortcut{0x0D, kCtrl}},
      {"Ctrl+esc", Shortcut{0x1B, kCtrl}},
      {"Ctrl+`", Shortcut{0xC0, kCtrl}},
      {"Ctrl+Grave", Shortcut{0xC0, kCtrl}},
      {"Alt+F1", Shortcut{0x70, kAlt}},
      {"Alt+f01", Shortcut{0x70, kAlt}},
      {"Alt+F0012", Shortcut{0x7B, kAlt}},
      {"Ctrl+f", Shortcut{0x46, kCtrl}},
      {"off", Shortcut::off()},
      {"OFF", Shortcut::off()},
      {"None", Shortcut::off()},
      {" nOnE ", Shortcut::off()},
      {"无", Shortcut::off()},
      {"关", Shortcut::off()},
      {"Ctrl+Off", std::nullopt},
      {"Ctrl+Escape", std::nullopt},
      {"Ctrl+Return", std::nullopt},
      {"Ctrl+Del", std::nullopt},
      {"Ctrl+PgUp", std::nullopt},
      {"Ctrl+VKBA", std::nullopt},
      {"Ctrl+A+B", std::nullopt},
      {"Ctrl+F0", std::nullopt},
      {"Ctrl+F13", std::nullopt},
      {"Ctrl+F1a", std::nullopt},
      {"Ctrl+;", std::nullopt},
      {"Ctrl+Ａ", std::nullopt},  // a full-width letter
      {"Ctrl+é", std::nullopt},
      {"Ctrl+", std::nullopt},
      {"Ctrl+Alt", std::nullopt},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"+", std::nullopt},
      {"Ctrl Space", std::nullopt},
      {"无+A", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parse_shortcut(c.text), c.shortcut);
  }
}

// The round trip holds for keys that have a name. The VK form is left out because parse_shortcut
// does not accept it: "Ctrl+VKBA" can be written but not read.
TEST(ParseShortcut, TextFormsOfTheDefaultsAndOfEveryNamedKeyReadBack) {
  const Shortcuts defaults;
  std::vector<Shortcut> shortcuts;
  for (std::size_t i = 0; i < kShortcutActionCount; ++i) shortcuts.push_back(defaults.at(i));
  for (std::uint32_t key : {0x20u, 0x09u, 0x0Du, 0x1Bu, 0x2Eu, 0x2Du, 0x24u, 0x23u, 0x21u, 0x22u, 0xC0u}) {
    // All four modifiers together check that the written order and each modifier's name are
    // understood by the reader.
    shortcuts.push_back({key, kCtrl | kAlt | kShift | kWin});
  }
  for (std::uint32_t key = 0x70; key <= 0x7B; ++key) shortcuts.push_back({key, kAlt});
  for (std::uint32_t key = '0'; key <= '9'; ++key) shortcuts.push_back({key, kCtrl});
  // Shift with a letter cannot be registered, yet it has to read back: parsing judges the form of
  // the text, not whether the hot key is usable.
  for (std::uint32_t key = 'A'; key <= 'Z'; ++key) shortcuts.push_back({key, kShift});
  shortcuts.push_back(Shortcut::off());
  for (const Shortcut& shortcut : shortcuts) {
    const std::string text = shortcut_text(shortcut);
    EXPECT_EQ(parse_shortcut(text), shortcut) << text;
  }
  EXPECT_EQ(shortcut_text(defaults.toggle_lang), "Ctrl+Space");
  const char* others[] = {"Ctrl+Shift+E", "Ctrl+Shift+V", "Ctrl+Shift+S", "Ctrl+Shift+D", "Ctrl+Shift+A",
                          "Ctrl+Shift+F", "Ctrl+Shift+H", "Ctrl+Shift+P", "Ctrl+Shift+T", "Ctrl+Shift+U"};
  // Member 0 is toggle_lang, checked above, so member i belongs to others[i - 1]. A new action
  // needs its text added to the array, or this loop would read past its end.
  for (std::size_t i = 1; i < kShortcutActionCount; ++i) EXPECT_EQ(shortcut_text(defaults.at(i)), others[i - 1]);
}

// Off passes, since there is nothing to register. Any other hot key needs Ctrl or Alt and must not
// contain Win, while Shift may be added but is not enough alone. Bits without meaning do not
// matter.
TEST(ShortcutRegistrable, NeedsARealKeyWithCtrlOrAltAndNoneTheSystemKeeps) {
  struct Case {
    Shortcut shortcut;
    bool registrable;
  };
  // Tab, Esc and F4 (0x09, 0x1B, 0x73) are refused when Alt is held, also with Ctrl added, but
  // pass with Ctrl alone. Delete (0x2E) is refused only with Ctrl and Alt together. Modifier keys
  // cannot be the main key; 0x5D and 0xA6 lie just past the refused 0x5C and 0xA5 and are
  // accepted.
  const Case cases[] = {
      {Shortcut::off(), true},
      {{0x51, kCtrl}, true},
      {{0x51, kAlt}, true},
      {{0x51, kCtrl | kAlt | kShift}, true},
      {{0x09, kCtrl}, true},
      {{0x1B, kCtrl}, true},
      {{0x73, kCtrl}, true},
      {{0x1B, kCtrl | kShift}, true},
      {{0x20, kAlt}, true},
      {{0x2E, kAlt}, true},
      {{0x51, kCtrl | 0x08}, true},
      {{0x51, 0}, false},
      {{0x51, kShift}, false},
      {{0x51, kCtrl | kWin}, false},
      {{0x09, kAlt}, false},
      {{0x1B, kAlt}, false},
      {{0x73, kAlt}, false},
      {{0x09, kAlt | kShift}, false},
      {{0x09, kCtrl | kAlt}, false},
      {{0x1B, kCtrl | kAlt}, false},
      {{0x73, kCtrl | kAlt}, false},
      {{0x2E, kCtrl | kAlt}, false},
      {{0x2E, kCtrl | kAlt | kShift}, false},
      {{0x00, kCtrl}, false},
      {{0x10, kCtrl}, false},
      {{0x11, kCtrl}, false},
      {{0x12, kCtrl}, false},
      {{0x5B, kCtrl}, false},
      {{0x5C, kCtrl}, false},
      {{0xA0, kCtrl}, false},
      {{0xA5, kCtrl}, false},
      {{0xA6, kCtrl}, true},
      {{0x5D, kCtrl}, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(shortcut_registrable(c.shortcut), c.registrable) << shortcut_text(c.shortcut);
  }
}

// Members set by action name from their texts (which must read), the rest at their defaults.
Shortcuts with(std::initializer_list<std::pair<std::size_t, std::string_view>> members) {
  Shortcuts shortcuts;
  // A text that does not read becomes key 0 without modifiers, the same value the JSON reader
  // leaves. The rows with "Ctrl+Escape" and "Ctrl+VKBA" reach the repair this way.
  for (const auto& [action, text] : members) shortcuts.at(action) = parse_shortcut(text).value_or(Shortcut{});
  return shortcuts;
}

// The values are indexes for Shortcuts::at, so their order must match kShortcutActions. The enum
// is unscoped so that they convert to an index without a cast.
enum Action : std::size_t { kToggle, kEmoji, kClipboard, kVoice, kOcr, kAi, kTrad, kFull, kPunct, kTranslate, kPhrases };

// A member that cannot be registered takes its default. When two members share a hot key the later
// one falls back, unless it already holds its own default, in which case the earlier one gives
// way: toggle on Ctrl+Shift+E yields to emoji. A fallback can cause a new collision, so the repair
// must go on until none is left.
TEST(RepairShortcuts, UnusableAndRepeatedMembersFallBackAndGiveWayToDefaults) {
  struct Case {
    const char* name;
    Shortcuts given;
    std::vector<std::pair<std::size_t, std::string>> expected;  // members that differ from the defaults
  };
  // In the chain row voice cannot keep Win+S and returns to Ctrl+Shift+S. Clipboard holds that and
  // returns to Ctrl+Shift+V, which emoji holds, so emoji returns to Ctrl+Shift+E. In the swap row
  // no two members are equal at any time, so nothing moves. In the last row both ask for Alt+P,
  // and punct wins by its lower index although phrases is listed first.
  const Case cases[] = {
      {"defaults stay", Shortcuts{}, {}},
      {"Shift+Q", with({{kEmoji, "Shift+Q"}}), {}},
      {"Q alone", with({{kEmoji, "Q"}}), {}},
      {"Alt+Tab", with({{kEmoji, "Alt+Tab"}}), {}},
      {"Alt+F4", with({{kEmoji, "Alt+F4"}}), {}},
      {"Alt+Esc", with({{kEmoji, "Alt+Esc"}}), {}},
      {"Ctrl+Alt+Delete", with({{kEmoji, "Ctrl+Alt+Delete"}}), {}},
      {"Meta+E", with({{kEmoji, "Meta+E"}}), {}},
      {"a text that fails to read", with({{kEmoji, "Ctrl+Escape"}}), {}},
      {"Ctrl+VKBA", with({{kEmoji, "Ctrl+VKBA"}}), {}},
      {"Alt+Space stays", with({{kEmoji, "Alt+Space"}}), {{kEmoji, "Alt+Space"}}},
      {"Ctrl+Alt+E stays", with({{kEmoji, "Ctrl+Alt+E"}}), {{kEmoji, "Ctrl+Alt+E"}}},
      {"Ctrl+Tab, Ctrl+Esc, Ctrl+F4, Ctrl+Shift+Esc stay",
       with({{kEmoji, "Ctrl+Tab"}, {kClipboard, "Ctrl+Esc"}, {kVoice, "Ctrl+F4"}, {kOcr, "Ctrl+Shift+Esc"}}),
       {{kEmoji, "Ctrl+Tab"}, {kClipboard, "Ctrl+Esc"}, {kVoice, "Ctrl+F4"}, {kOcr, "Ctrl+Shift+Esc"}}},
      {"the later of two alike loses", with({{kEmoji, "Ctrl+Q"}, {kClipboard, "Ctrl+Q"}}), {{kEmoji, "Ctrl+Q"}}},
      {"an earlier member gives way to the default it holds", with({{kToggle, "Ctrl+Shift+E"}}), {}},
      {"both fall back when the holder of a default fails too",
       with({{kToggle, "Ctrl+Shift+E"}, {kEmoji, "Win+E"}}), {}},
      {"a chain of collisions returns all three",
       with({{kEmoji, "Ctrl+Shift+V"}, {kClipboard, "Ctrl+Shift+S"}, {kVoice, "Win+S"}}), {}},
      {"a swap of two defaults is kept", with({{kEmoji, "Ctrl+Shift+V"}, {kClipboard, "Ctrl+Shift+E"}}),
       {{kEmoji, "Ctrl+Shift+V"}, {kClipboard, "Ctrl+Shift+E"}}},
      {"Off and another's old default stay", with({{kToggle, "Off"}, {kPhrases, "Ctrl+Space"}}),
       {{kToggle, "Off"}, {kPhrases, "Ctrl+Space"}}},
      {"several Off", with({{kEmoji, "off"}, {kVoice, "无"}, {kAi, "none"}}),
       {{kEmoji, "Off"}, {kVoice, "Off"}, {kAi, "Off"}}},
      {"a moved member keeps a key no default holds",
       with({{kPhrases, "Alt+P"}, {kPunct, "Alt+P"}}), {{kPunct, "Alt+P"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Shortcuts shortcuts = c.given;
    repair_shortcuts(shortcuts);
    // Starts from the defaults, so a row with an empty list expects every member to end at its
    // default.
    Shortcuts expected;
    // The result is used without a check, so each expected text in the table has to be one that
    // parse_shortcut accepts.
    for (const auto& [action, text] : c.expected) expected.at(action) = *parse_shortcut(text);
    for (std::size_t i = 0; i < kShortcutActionCount; ++i) {
      EXPECT_EQ(shortcut_text(shortcuts.at(i)), shortcut_text(expected.at(i))) << kShortcutActions[i];
    }
  }
}

// Off is exempt from the rule against repeats: all members may be equal as long as they are off.
TEST(RepairShortcuts, AllOffStaysOff) {
  Shortcuts shortcuts;
  for (std::size_t i = 0; i < kShortcutActionCount; ++i) shortcuts.at(i) = Shortcut::off();
  const Shortcuts given = shortcuts;
  repair_shortcuts(shortcuts);
  EXPECT_EQ(shortcuts, given);
}

// States the rules that must hold for whatever the repair is given: each member can be registered,
// is either the given value or its default, equals no other member unless it is off, and a second
// repair changes nothing.
TEST(RepairShortcuts, AnyInputEndsUsableAndDistinctAndRepairsNoFurther) {
  // The fixed seed gives the same sets in each run, so the round number in a failure is enough to
  // find the case again.
  std::mt19937 random(43);
  // Keys and modifiers drawn mostly from a small pool, so members often meet each other and the
  // defaults.
  const std::uint32_t keys[] = {0x20, 0x45, 0x56, 0x53, 0x44, 0x41, 0x46, 0x48, 0x50, 0x54, 0x55, 0x09, 0x1B, 0x73,
                                0x2E, 0x10, 0x00, 0xFFFF, 0x51, 0xBA};
  // Several of these sets can never be registered with a real key, namely none, Shift alone and
  // those with Win, so the repair has plenty to do. The empty set with key 0xFFFF yields Off.
  const std::uint32_t modifier_sets[] = {0, kCtrl, kAlt, kShift, kCtrl | kShift, kCtrl | kAlt, kAlt | kShift, kWin,
                                         kCtrl | kWin};
  for (int round = 0; round < 20000; ++round) {
    Shortcuts shortcuts;
    for (std::size_t i = 0; i < kShortcutActionCount; ++i) {
      if (random() % 3 == 0) continue;  // default kept
      // A braced list is evaluated from left to right, so the key is drawn before the modifiers
      // and the sequence stays the same with every compiler.
      shortcuts.at(i) = {keys[random() % std::size(keys)], modifier_sets[random() % std::size(modifier_sets)]};
    }
    // Kept from before the repair, so that a changed member can be told from one left alone.
    const Shortcuts given = shortcuts;
    repair_shortcuts(shortcuts);
    for (std::size_t i = 0; i < kShortcutActionCount; ++i) {
      const Shortcut& s = shortcuts.at(i);
      ASSERT_TRUE(shortcut_registrable(s)) << round << " " << kShortcutActions[i] << " " << shortcut_text(s);
      // A member either kept what it was given or took its default.
      ASSERT_TRUE(s == given.at(i) || s == default_shortcut(i)) << round;
      // Looking only at earlier members is enough to compare each pair once.
      for (std::size_t j = 0; j < i; ++j) {
        ASSERT_TRUE(s.is_off() || !(s == shortcuts.at(j))) << round << " " << kShortcutActions[i];
      }
    }
    // If a repaired set could change again, hot keys might move each time the settings went
    // through the repair.
    Shortcuts again = shortcuts;
    repair_shortcuts(again);
    ASSERT_EQ(again, shortcuts) << round;
  }
}

// Separates what is tolerated from what fails the reading. Unknown names are skipped, with upper
// and lower case distinct, and a string that is no hot key becomes key 0. A known member of the
// wrong type, a repeated member, too many elements or a value that is neither object nor array
// gives an error.
TEST(ReadShortcuts, ObjectAndArrayFormsAndTheirFaults) {
  struct Case {
    const char* name;
    const char* json;
    std::optional<Shortcuts> shortcuts;  // nullopt: the reading fails
    std::string error;
  };
  Shortcuts emoji_q;
  emoji_q.emoji = {0x51, kCtrl};
  // An array fills the members from the front in action order: toggle_lang, emoji, clipboard.
  // Those after the third keep their defaults.
  Shortcuts first_three;
  first_three.toggle_lang = {0x20, kAlt};
  first_three.emoji = Shortcut::off();
  first_three.clipboard = {};  // unreadable: key 0 until the repair
  Shortcuts unreadable;
  unreadable.voice = {};
  // The repeated emoji fails although both texts agree. The twelve elements are all strings, so
  // their number alone, one above the limit of 11, is what fails.
  const Case cases[] = {
      {"empty object", "{}", Shortcuts{}, ""},
      {"one member", R"({"emoji":"Ctrl+Q"})", emoji_q, ""},
      {"a capitalised name is skipped", R"({"Emoji":"Ctrl+Q"})", Shortcuts{}, ""},
      {"other members skipped whatever they hold", R"({"x":[1,{"y":null}],"emoji":"Ctrl+Q","z":{}})", emoji_q, ""},
      {"text that is no hot key reads as key 0", R"({"voice":"Ctrl+Escape"})", unreadable, ""},
      {"array of three", R"(["Alt+Space","off","Ctrl+A+B"])", first_three, ""},
      {"empty array", "[]", Shortcuts{}, ""},
      {"member given twice", R"({"emoji":"Ctrl+Q","emoji":"Ctrl+Q"})", std::nullopt, "duplicate field `emoji`"},
      {"a number", R"({"emoji":5})", std::nullopt, "field `emoji`: invalid type: integer `5`, expected a string"},
      {"null member", R"({"ocr":null})", std::nullopt, "field `ocr`: invalid type: null, expected a string"},
      {"array element not a string", R"(["Ctrl+Space",true])", std::nullopt,
       "field `emoji`: invalid type: boolean `true`, expected a string"},
      {"twelve elements", R"(["a","b","c","d","e","f","g","h","i","j","k","l"])", std::nullopt,
       "invalid length 12, expected struct Shortcuts with at most 11 elements"},
      {"null", "null", std::nullopt, "invalid type: null, expected struct Shortcuts"},
      {"string", R"("Ctrl+Space")", std::nullopt,
       "invalid type: string \"Ctrl+Space\", expected struct Shortcuts"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both readers must agree on each result and on the exact error text. The list of function
    // pointers compiles only while the two have the same signature.
    for (auto reader : {&read_shortcuts, &read_shortcuts_value}) {
      Result<Shortcuts> read = reader(json(c.json));
      if (c.shortcuts) {
        ASSERT_TRUE(read.has_value()) << read.error();
        EXPECT_EQ(*read, *c.shortcuts);
      } else {
        ASSERT_FALSE(read.has_value());
        EXPECT_EQ(read.error(), c.error);
      }
    }
  }
}

TEST(WriteShortcutMember, AddsTheActionWithItsText) {
  JsonValue object;
  // The reader at the end accepts only an object or an array, so the kind has to be set before
  // members are added.
  object.kind = JsonValue::Kind::Object;
  const Shortcuts defaults;
  write_shortcut_member(object, "toggle_lang", defaults.toggle_lang);
  write_shortcut_member(object, "emoji", Shortcut::off());
  ASSERT_EQ(object.members.size(), 2u);
  EXPECT_EQ(object.members[0].key, "toggle_lang");
  EXPECT_EQ(object.members[0].value.text, "Ctrl+Space");
  EXPECT_EQ(object.members[1].key, "emoji");
  // Off is stored as a string like any other hot key; a null member would make the reading fail.
  EXPECT_TRUE(object.members[1].value.is_string());
  EXPECT_EQ(object.members[1].value.text, "Off");
  Result<Shortcuts> read = read_shortcuts_value(object);
  ASSERT_TRUE(read.has_value());
  // Reading back must give Off and not emoji's default, which a missing or skipped member would
  // leave.
  EXPECT_TRUE(read->emoji.is_off());
}

}  // namespace
}  // namespace tavn
