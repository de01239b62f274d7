// SPDX-License-Identifier: Apache-2.0
#include "keymap/key_layout.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include "../settings/recording_log.h"
#include "keymap/embedded_layouts.h"
#include "keymap/key_codes.h"
#include "keymap/key_names.h"

namespace tavn {
namespace {

// Checks the path from a key press to its text: the table of named keys, the embedded layouts, the
// loader that turns JSON into a KeyLayout, and the lookup of a level by scan code, virtual key and
// modifiers. Helpers load a layout and turn key names into codes, so the cases can speak of KeyA
// instead of numbers. Loader messages and log lines are compared word for word. Each load gets its
// own RecordingLog, so the line counts belong to that load alone.
constexpr std::uint32_t kShift = kModShift;
constexpr std::uint32_t kCaps = kModCapsLock;
constexpr std::uint32_t kAltGr = kModCtrl | kModAlt;

// Loads a built-in layout and expects that nothing was logged on the way. A failure is recorded
// without ending the test, and an empty layout is returned so that the remaining cases still run
// and report.
KeyLayout embedded(Language language) {
  RecordingLog log;
  auto layout = layout_json_for(language, log);
  EXPECT_TRUE(log.lines.empty());
  if (!layout) ADD_FAILURE() << "no layout for " << language_code(language);
  return layout ? std::move(*layout) : KeyLayout(language, false);
}

// Does the same for one of the Tibetan layouts, which are chosen by BoLayout and loaded through
// load_keymap instead of by language.
KeyLayout tibetan(BoLayout which) {
  RecordingLog log;
  auto layout = load_keymap(which, log);
  EXPECT_TRUE(log.lines.empty());
  if (!layout) ADD_FAILURE() << "no Tibetan layout " << static_cast<int>(which);
  return layout ? std::move(*layout) : KeyLayout(Language::Bo, false);
}

// Throws for an unknown name, so a mistyped key in a case ends the test with that name instead of
// following a null pointer.
const KeyName& key(std::string_view name) {
  const KeyName* found = key_by_name(name);
  if (found == nullptr) throw std::runtime_error("no key " + std::string(name));
  return *found;
}

// The text a named key types with the modifiers, looked up by its scan code; "" for no text and
// "<stack>" for the stacking action.
std::optional<std::string> typed(const KeyLayout& layout, std::string_view name, std::uint32_t mods) {
  const KeyName& k = key(name);
  const LayoutLevel* level = layout_level(layout, k.vk, k.scan, mods);
  // No level for the key and modifiers gives nullopt, so the cases can tell a key that has nothing
  // to offer from one whose level is a text or the stacking action.
  if (level == nullptr) return std::nullopt;
  return level->is_text() ? level->text : std::string("<stack>");
}

TEST(KeyNames, FortySevenKeysWithDistinctNamesAndCodesAndTheirUsCharacters) {
  std::set<std::string_view> names;
  std::set<std::uint32_t> vks;
  std::set<std::uint16_t> scans;
  for (const KeyName& k : key_names()) {
    names.insert(k.name);
    vks.insert(k.vk);
    scans.insert(k.scan);
    // Compares addresses, not contents: each lookup must lead back to this very table entry, which
    // would fail if two keys shared a code.
    EXPECT_EQ(key_by_scan(k.scan), &k);
    EXPECT_EQ(key_by_vk(k.vk), &k);
  }
  EXPECT_EQ(names.size(), 47u);
  EXPECT_EQ(vks.size(), 47u);
  // The character keys of the set-1 scan codes: 2 to 53 without Backspace, Tab, Enter, Ctrl, Shift.
  std::set<std::uint16_t> expected;
  // The range holds 52 codes and five are left out, which gives the 47 keys counted above.
  for (std::uint16_t scan = 2; scan <= 53; ++scan) {
    if (scan != 14 && scan != 15 && scan != 28 && scan != 29 && scan != 42) expected.insert(scan);
  }
  EXPECT_EQ(scans, expected);
  // Names are case-sensitive. Scan code 0x1C is 28 and virtual key 0x0D is Enter, neither in the
  // table. 0x10002 would become 2, a code that is in the table, if it were cut to 16 bits, so the
  // lookup has to compare the whole number.
  EXPECT_EQ(key_by_name("keyq"), nullptr);
  EXPECT_EQ(key_by_scan(0x1C), nullptr);
  EXPECT_EQ(key_by_scan(0x10002), nullptr);
  EXPECT_EQ(key_by_vk(0x0D), nullptr);

  struct Case {
    std::uint32_t vk, scan, mods;
    std::optional<char32_t> typed;
  };
  // Shift and Caps Lock cancel each other on a letter, and Caps Lock leaves digits alone: 0x39
  // gives ( with Shift but stays 9 with Caps Lock. Ctrl, Alt or Win means that no character is
  // typed, while Num Lock makes no difference.
  const Case cases[] = {
      {'A', 0x1E, 0, U'a'},          {'A', 0x1E, kShift, U'A'},      {'A', 0x1E, kCaps, U'A'},
      {'A', 0x1E, kShift | kCaps, U'a'}, {0x39, 0x0A, kShift, U'('},   {0x39, 0x0A, kCaps, U'9'},
      {0xBA, 0x27, 0, U';'},         {0xDE, 0x28, kShift, U'"'},     {0xC0, 0x29, kShift, U'~'},
      {'A', 0, 0, U'a'},             // no scan code: the virtual key
      {'A', 0x10, 0, U'q'},          // the scan code wins over the virtual key
      {'A', 0x1E, kModCtrl, std::nullopt}, {'A', 0x1E, kModAlt, std::nullopt}, {'A', 0x1E, kModWin, std::nullopt},
      {'A', 0x1E, kModNumLock, U'a'}, {0x0D, 0x1C, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(us_layout_char(c.vk, c.scan, c.mods), c.typed) << c.vk << " " << c.scan << " " << c.mods;
  }
}

TEST(EmbeddedLayouts, EveryLayoutLoadsWithItsKeysInBothMaps) {
  struct Case {
    const char* name;
    KeyLayout layout;
    std::size_t keys;
  };
  // The counts are fixed numbers, so adding or removing a key in a layout resource has to be
  // followed here.
  const Case cases[] = {
      {"zh", embedded(Language::Zh), 40},
      {"mn_cyrl", embedded(Language::MnCyrl), 47},
      {"bo", embedded(Language::Bo), 40},
      {"Monlam", tibetan(BoLayout::Monlam), 40},
      {"Sambhota", tibetan(BoLayout::Sambhota), 47},
      {"Microsoft", tibetan(BoLayout::Microsoft), 47},
      {"ug", embedded(Language::Ug), 34},
      {"kk_arab", embedded(Language::KkArab), 34},
      {"mvf", embedded(Language::Mvf), 29},
  };
  for (const Case& c : cases) {
    // Both maps must reach the full count; two keys sharing a scan code or a virtual key would
    // leave one of them short.
    EXPECT_EQ(c.layout.scan_count(), c.keys) << c.name;
    EXPECT_EQ(c.layout.vk_count(), c.keys) << c.name;
    EXPECT_FALSE(c.layout.mirror_ascii_punct()) << c.name;
  }
  // Latin has no layout at all. That is an expected answer and not a failed load, so nothing may
  // be logged for it.
  RecordingLog log;
  EXPECT_EQ(layout_json_for(Language::Latin, log), std::nullopt);
  EXPECT_EQ(embedded_layout_text(Language::Latin), std::nullopt);
  EXPECT_TRUE(log.lines.empty());
}

TEST(EmbeddedLayouts, LevelsFollowShiftCapsLockAndAltGr) {
  // The cases below keep pointers to these layouts, which therefore have to be named variables
  // that outlive the table.
  const KeyLayout zh = embedded(Language::Zh);
  const KeyLayout mvf = embedded(Language::Mvf);
  const KeyLayout mn = embedded(Language::MnCyrl);
  const KeyLayout bo = embedded(Language::Bo);
  const KeyLayout microsoft = tibetan(BoLayout::Microsoft);
  const KeyLayout kk = embedded(Language::KkArab);
  struct Case {
    const KeyLayout* layout;
    const char* key;
    std::uint32_t mods;
    std::optional<std::string> text;
  };
  // On a key that follows Caps Lock, Shift and Caps Lock swap the level and together undo each
  // other: KeyF in mvf gives U+180B with either one and f with both. Other keys react to Shift
  // alone. A missing Shift level falls back to the base, but a missing AltGr level gives nothing.
  // Ctrl without Alt, or Win added to AltGr, also gives nothing, and a stacking key stacks with
  // each modifier tried here.
  const Case cases[] = {
      {&zh, "KeyA", 0, "a"},
      {&zh, "KeyA", kShift, "A"},
      {&zh, "KeyA", kCaps, "A"},
      {&zh, "KeyA", kShift | kCaps, "a"},
      {&zh, "Digit1", 0, std::nullopt},  // no base level
      {&zh, "Digit1", kShift, "！"},
      {&zh, "Digit6", kShift, "……"},
      {&zh, "Quote", kShift, "'"},  // no Shift level: the base
      {&zh, "Comma", kCaps, "，"},   // not a caps key
      {&zh, "KeyA", kAltGr, std::nullopt},
      {&zh, "KeyA", kModCtrl, std::nullopt},
      {&zh, "KeyA", kAltGr | kModWin, std::nullopt},
      {&zh, "KeyA", kModNumLock, "a"},
      {&mvf, "KeyF", kCaps, "\u180B"},
      {&mvf, "KeyF", kShift, "\u180B"},
      {&mvf, "KeyF", kShift | kCaps, "f"},
      {&mvf, "KeyC", kCaps, "C"},
      {&mvf, "Backslash", 0, "\u202F"},
      {&mvf, "Backslash", kCaps, "\u202F"},
      {&mvf, "Backslash", kShift, "\\"},
      {&mvf, "Period", 0, "\u1803"},
      {&mvf, "Digit1", 0, std::nullopt},
      {&mn, "Digit3", 0, "\""},
      {&mn, "Digit3", kShift, "3"},
      {&mn, "KeyG", 0, "а"},
      {&mn, "KeyG", kCaps, "А"},
      {&mn, "KeyG", kShift | kCaps, "а"},
      {&mn, "Digit4", 0, "₮"},
      {&mn, "Digit4", kCaps, "₮"},
      {&mn, "Digit4", kShift, "4"},
      {&bo, "KeyQ", 0, "<stack>"},
      {&bo, "KeyQ", kShift, "<stack>"},
      {&bo, "KeyQ", kAltGr, "<stack>"},
      {&bo, "Digit1", kAltGr, "༡"},
      {&bo, "Digit1", 0, std::nullopt},
      {&bo, "KeyW", kCaps, "ཉ"},  // Tibetan has no case: Caps Lock changes nothing
      {&microsoft, "KeyM", 0, std::nullopt},
      {&microsoft, "KeyM", kShift, "\u0F51\u0FB7"},
      {&microsoft, "KeyC", kAltGr, "\u0F40\u0FB5"},
      {&kk, "BracketLeft", 0, std::nullopt},  // the base level ug has is taken away
      {&kk, "BracketLeft", kShift, "]"},
      {&kk, "KeyE", 0, "\u0674"},
      {&kk, "KeyQ", 0, "\u0686"},  // as in ug
  };
  for (const Case& c : cases) {
    EXPECT_EQ(typed(*c.layout, c.key, c.mods), c.text)
        << language_code(c.layout->language()) << " " << c.key << " mods " << c.mods;
  }
}

TEST(LayoutLoader, TheFaultsGiveTheirTexts) {
  struct Case {
    const char* name;
    std::string text;
    std::string error;
  };
  // Faults found while reading the JSON carry a position; a wrong language, key name or action,
  // found in well-formed text, does not. The column is the one just after the offending value: in
  // the case with version -1 the value ends in column 29 and the message says 30. For a duplicate
  // it is the end of the second value, so editing a text means counting again.
  const Case cases[] = {
      {"other language", R"({"language":"mvf","keys":{}})", "键位资源语种不符：期望 bo，资源里是 mvf"},
      {"unknown key", R"({"language":"bo","keys":{"keyq":{"base":"a"}}})", "bo 键位资源含未知键名 keyq"},
      {"unknown action", R"({"language":"bo","keys":{"KeyQ":{"action":"Stack"}}})", "bo 键位资源含未知动作 Stack"},
      {"version -1", R"({"language":"bo","version":-1,"keys":{}})",
       "bo 键位资源解析失败：invalid value: integer `-1`, expected u32 at line 1 column 30"},
      {"version 2^32", R"({"language":"bo","version":4294967296,"keys":{}})",
       "bo 键位资源解析失败：invalid value: integer `4294967296`, expected u32 at line 1 column 38"},
      {"version text", R"({"language":"bo","version":"1","keys":{}})",
       "bo 键位资源解析失败：invalid type: string \"1\", expected u32 at line 1 column 31"},
      {"no keys", R"({"language":"bo"})", "bo 键位资源解析失败：missing field `keys` at line 1 column 18"},
      {"no language", R"({"keys":{}})", "bo 键位资源解析失败：missing field `language` at line 1 column 12"},
      {"language twice", R"({"language":"bo","language":"bo","keys":{}})",
       "bo 键位资源解析失败：duplicate field `language` at line 1 column 33"},
      {"key twice", R"({"language":"bo","keys":{"KeyA":{},"KeyA":{"base":"x"}}})",
       "bo 键位资源解析失败：duplicate field `KeyA` at line 1 column 55"},
      {"level twice", R"({"language":"bo","keys":{"KeyA":{"base":"x","base":"y"}}})",
       "bo 键位资源解析失败：duplicate field `base` at line 1 column 55"},
      {"level a number", R"({"language":"bo","keys":{"KeyA":{"base":1}}})",
       "bo 键位资源解析失败：invalid type: integer `1`, expected a string at line 1 column 42"},
      {"keys a list", R"({"language":"bo","keys":[]})",
       "bo 键位资源解析失败：invalid type: array, expected a map at line 1 column 27"},
      {"mirror flag a text", R"({"language":"bo","keys":{},"mirror_ascii_punct":"yes"})",
       "bo 键位资源解析失败：invalid type: string \"yes\", expected a boolean at line 1 column 54"},
      {"not JSON", R"({"language":"bo",)", "bo 键位资源解析失败：unexpected end of text at line 1 column 18"},
      // A reading fault comes before the language check.
      {"bad and other", R"({"language":"mvf","version":-1,"keys":{}})",
       "bo 键位资源解析失败：invalid value: integer `-1`, expected u32 at line 1 column 31"},
      // The first offending key stops the load.
      {"first fault", R"({"language":"bo","keys":{"KeyA":{"action":"x"},"keyq":{}}})", "bo 键位资源含未知动作 x"},
  };
  for (const Case& c : cases) {
    // Each text is loaded as Bo, which is why a resource for mvf is refused and why the messages
    // begin with bo or name it as expected.
    auto layout = load_layout_spec(c.text, Language::Bo);
    // Must stop the test on a layout that loads, because the next line reads the error, which
    // exists only after a failure.
    ASSERT_FALSE(layout.has_value()) << c.name;
    EXPECT_EQ(layout.error(), c.error) << c.name;
  }
}

TEST(LayoutLoader, EmptyTextsAreAbsentAndUnlistedMembersIgnored) {
  // Members the loader does not know are skipped whatever their type, at the top level as well as
  // inside a key. A null action counts as no action, so KeyD keeps its text, while KeyQ has a real
  // action and a base that must lose to it.
  auto layout = load_layout_spec(
      R"({"language":"bo","note":null,"version":7,"extra":[1],
          "keys":{"KeyA":{"base":"a","shift":"","other":3},"KeyS":{"base":"","shift":""},
                  "KeyQ":{"action":"stack","base":"q"},"KeyD":{"action":null,"base":"d"}}})",
      Language::Bo);
  ASSERT_TRUE(layout.has_value()) << layout.error();
  // The flag is not in the text and so reads as false.
  EXPECT_FALSE(layout->mirror_ascii_punct());
  EXPECT_EQ(layout->scan_count(), 4u);
  EXPECT_EQ(typed(*layout, "KeyA", kShift), "a");  // an empty Shift text falls back to the base
  EXPECT_EQ(typed(*layout, "KeyS", 0), std::nullopt);
  EXPECT_NE(layout->by_scan(key("KeyS").scan), nullptr);  // still an entry: no mirroring for it
  EXPECT_EQ(typed(*layout, "KeyQ", 0), "<stack>");        // the action's texts are not used
  EXPECT_EQ(typed(*layout, "KeyD", 0), "d");
}

TEST(LayoutLoader, TheCapsFlagFollowsUnicodeUpperCase) {
  // A key follows Caps Lock when its Shift text is the upper case of its base and differs from it.
  // The mapping works on whole strings and may lengthen them: ß becomes SS, ǆ becomes Ǆ and ab
  // becomes AB. 1 has no upper case and x repeated is no change, so both stay false, as do a with
  // B and a key without a Shift text.
  auto layout = load_layout_spec(
      R"({"language":"ug","mirror_ascii_punct":true,"keys":{
          "KeyA":{"base":"ß","shift":"SS"},"KeyS":{"base":"ǆ","shift":"Ǆ"},"KeyD":{"base":"1","shift":"1"},
          "KeyF":{"base":"x","shift":"x"},"KeyG":{"base":"é","shift":"É"},"KeyH":{"base":"a","shift":"B"},
          "KeyJ":{"base":"ab","shift":"AB"},"KeyK":{"base":"a"}}})",
      Language::Ug);
  ASSERT_TRUE(layout.has_value()) << layout.error();
  EXPECT_TRUE(layout->mirror_ascii_punct());
  struct Case {
    const char* key;
    bool caps;
  };
  for (const Case& c : {Case{"KeyA", true}, Case{"KeyS", true}, Case{"KeyD", false}, Case{"KeyF", false},
                        Case{"KeyG", true}, Case{"KeyH", false}, Case{"KeyJ", true}, Case{"KeyK", false}}) {
    // by_scan returns a pointer that is followed unchecked, so each key listed here must also
    // stand in the JSON above.
    EXPECT_EQ(layout->by_scan(key(c.key).scan)->caps, c.caps) << c.key;
  }
  // In mvf every letter key follows Caps Lock whatever its texts, and no other key does.
  auto mvf = load_layout_spec(R"({"language":"mvf","keys":{"KeyA":{"base":"1"},"Comma":{"base":"a","shift":"A"}}})",
                              Language::Mvf);
  ASSERT_TRUE(mvf.has_value()) << mvf.error();
  // The letter key gets the flag although its base is 1 and it has no Shift text; Comma does not,
  // although a and A would set it in another language.
  EXPECT_TRUE(mvf->by_scan(key("KeyA").scan)->caps);
  EXPECT_FALSE(mvf->by_scan(key("Comma").scan)->caps);
}

TEST(LayoutLoader, KeysAreFoundByScanCodeBeforeTheirVirtualKey) {
  // With only KeyQ and KeyA in the layout, a scan code and a virtual key taken from different keys
  // show which of the two gave the answer.
  auto layout = load_layout_spec(R"({"language":"zh","keys":{"KeyQ":{"base":"q"},"KeyA":{"base":"a"}}})",
                                 Language::Zh);
  ASSERT_TRUE(layout.has_value()) << layout.error();
  EXPECT_EQ(layout_level(*layout, 'A', 0x10, 0)->text, "q");   // the scan code of KeyQ wins
  EXPECT_EQ(layout_level(*layout, 'A', 0x1F, 0)->text, "a");   // KeyS has no entry: by the virtual key
  EXPECT_EQ(layout_level(*layout, 'A', 0x1001E, 0)->text, "a");  // no such scan code
  // Neither code belongs to a key of this layout, so the result is null, and not a level with an
  // empty text.
  EXPECT_EQ(layout_level(*layout, 'S', 0x1F, 0), nullptr);
}

TEST(KeymapLabel, ShiftFallsBackToBaseOnlyWithoutAShiftLevel) {
  // The keys cover the ways a level can be missing: no Shift, no base, AltGr alone, an action in
  // place of texts, and an empty Shift text.
  auto loaded = load_layout_spec(
      R"({"language":"zh","keys":{"KeyQ":{"base":"q","shift":"Q"},"KeyW":{"base":"w"},"KeyE":{"shift":"E"},
          "KeyR":{"altgr":"r"},"KeyT":{"action":"stack"},"KeyY":{"base":"y","shift":""}}})",
      Language::Zh);
  ASSERT_TRUE(loaded.has_value()) << loaded.error();
  // The layout is moved out of the result so that an entry can be added to it; `loaded` is not
  // read again after this.
  KeyLayout layout = std::move(*loaded);
  // A Shift level that is there but types no text: the loader never makes one, so enter it directly.
  layout.add(key("KeyU").scan, key("KeyU").vk,
             LayoutEntry{.base = {LayoutLevel::Kind::Text, "u"}, .shift = {LayoutLevel::Kind::Stack, {}}, .altgr = {}});
  struct Case {
    const char* key;
    std::optional<std::string> base, shifted;
  };
  // What decides the fallback is whether a Shift level exists, not whether it has text. KeyW and
  // KeyY have none and show their base when shifted, whereas KeyU has a stacking level there and
  // shows nothing, although its base is u.
  const Case cases[] = {
      {"KeyQ", "q", "Q"},
      {"KeyW", "w", "w"},                    // no Shift level: its base
      {"KeyY", "y", "y"},                    // an empty Shift text is no level
      {"KeyE", std::nullopt, "E"},           // no base level
      {"KeyR", std::nullopt, std::nullopt},  // AltGr only
      {"KeyT", std::nullopt, std::nullopt},  // the stacking action
      {"KeyU", "u", std::nullopt},           // a present level without text does not fall back
      {"KeyI", std::nullopt, std::nullopt},  // not in the layout
  };
  for (const Case& c : cases) {
    const KeyName& k = key(c.key);
    // The last argument asks for the shifted label. Modifier state is not passed, so Caps Lock has
    // no part in the result.
    EXPECT_EQ(keymap_label(layout, k.vk, k.scan, false), c.base) << c.key;
    EXPECT_EQ(keymap_label(layout, k.vk, k.scan, true), c.shifted) << c.key;
  }
  // The scan code is asked first, the virtual key only when the scan code finds nothing.
  EXPECT_EQ(keymap_label(layout, key("KeyW").vk, key("KeyQ").scan, false), "q");
  // Scan code 0 matches no key, so KeyW is found by its virtual key and, having no Shift level,
  // gives its base. With both codes 0 there is nothing to find.
  EXPECT_EQ(keymap_label(layout, key("KeyW").vk, 0, true), "w");
  EXPECT_EQ(keymap_label(layout, 0, 0, false), std::nullopt);
}

TEST(KeymapLabel, CapsFollowingKeysGiveTheirShiftTextWhenShifted) {
  // Every mvf letter key follows Caps Lock; the label is what Shift alone types.
  const KeyLayout mvf = embedded(Language::Mvf);
  const KeyName& f = key("KeyF");
  // KeyF follows Caps Lock, yet its labels are not swapped: the plain one is the base f and the
  // shifted one is U+180B, the same text that Shift without Caps Lock types in the level test.
  EXPECT_EQ(keymap_label(mvf, f.vk, f.scan, false), "f");
  EXPECT_EQ(keymap_label(mvf, f.vk, f.scan, true), "\u180B");
}

TEST(LayoutLoader, ATibetanLayoutThatFailsFallsBackToMonlam) {
  RecordingLog log;
  // The unknown action makes the load fail. The key count then tells which layout came back:
  // Monlam has 40 keys, while Sambhota would have 47.
  auto layout = keymap_from_resource(R"({"language":"bo","keys":{"KeyZ":{"action":"push"}}})", BoLayout::Sambhota, log);
  ASSERT_TRUE(layout.has_value());
  EXPECT_EQ(layout->scan_count(), 40u);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0].first, LogLevel::Warn);
  // The warning is a prefix naming the layout that failed, followed by the loader's own message
  // unchanged, so rewording that message breaks this line too.
  EXPECT_EQ(log.lines[0].second, "藏文 Sambhota 键位装载失败，回落 Monlam：bo 键位资源含未知动作 push");

  // A second log keeps the earlier warning out of the count. Here there is no other layout to fall
  // back to: the language mismatch leaves the caller with nullopt and one warning that carries the
  // loader's reason.
  RecordingLog failed;
  EXPECT_EQ(layout_from_resource(R"({"language":"zh","keys":{}})", Language::Mvf, failed), std::nullopt);
  ASSERT_EQ(failed.lines.size(), 1u);
  EXPECT_EQ(failed.lines[0].first, LogLevel::Warn);
  EXPECT_EQ(failed.lines[0].second, "键位资源装载失败：键位资源语种不符：期望 mvf，资源里是 zh");
}

}  // namespace
}  // namespace tavn
