// SPDX-License-Identifier: Apache-2.0
#include "gfx/hud_parameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "ime_core/json/json.h"
#include "threads/panic.h"

namespace tavn {
namespace {

// The embedded document with its first `from` replaced by `to`.
std::string edited(std::string_view from, std::string_view to) {
  // An owning copy, because the embedded document comes as a view and the replacement has to write
  // into the text.
  std::string text(embedded_hud_parameters_document());
  const auto at = text.find(from);
  // A non-fatal check, since gtest's fatal ones can't be used in a function that returns a value.
  // When `from` is absent the test is marked failed and the unedited document goes back to the
  // caller.
  EXPECT_NE(at, std::string::npos) << from;
  // Replacing at npos would throw std::out_of_range, so the edit is made only when the search
  // found something.
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// The parser returns a variant, either the record or a text describing the fault. A fault is
// reported as a test failure here, and the empty record lets the caller's comparison still run and
// fail in its own right.
HudParameters parsed_or_empty(std::string_view text) {
  auto parsed = parse_hud_parameters(text);
  if (const auto* fault = std::get_if<std::string>(&parsed)) {
    ADD_FAILURE() << *fault;
    return {};
  }
  return std::get<HudParameters>(parsed);
}

// The record the embedded document must give, filled by position: version, colour source,
// recording, language, typography, motion, material. The motion group {160, 120, 140, 4} is enter,
// exit, transition and offset. A value changed in the document has to be changed here too, and in
// the search texts the tests hand to edited().
const HudParameters kDocumentRecord{1,
                              "appTheme",
                              {48, 20, 14, 32, 20, 32},
                              {34, 17, 14},
                              {14, 600},
                              {160, 120, 140, 4},
                              {0.96F, 0.12F, 0.12F, 0.28F}};

// The member names of an object, in the order written.
std::vector<std::string> keys_of(const JsonValue& object) {
  std::vector<std::string> keys;
  for (const JsonMember& member : object.members) keys.push_back(member.key);
  return keys;
}

TEST(HudParameters, TheEmbeddedDocumentIsReadOnceAndPassesItsChecks) {
  const HudParameters& params = hud_parameters();
  // Compares addresses, not values: a second call has to hand back the same object.
  EXPECT_EQ(&hud_parameters(), &params);
  EXPECT_EQ(params, kDocumentRecord);
  EXPECT_EQ(params.typography.weight, 600);
  EXPECT_FALSE(hud_text_is_bold(params));
  EXPECT_EQ(parsed_or_empty(embedded_hud_parameters_document()), params);
  EXPECT_EQ(hud_parameters_or_stop(embedded_hud_parameters_document()), params);
}

TEST(HudParameters, TheEmbeddedDocumentKeepsItsKeysInTheRecordsOrder) {
  // Read with the general JSON reader rather than into the record, because the record can't show
  // in which order the keys were written.
  const auto root = parse_json(embedded_hud_parameters_document());
  ASSERT_TRUE(root);
  EXPECT_EQ(keys_of(*root), (std::vector<std::string>{"version", "colorSource", "recording", "language",
                                                      "typography", "motion", "material"}));
  // Only the five members that are objects are listed; version and colorSource are plain values
  // without keys of their own.
  const std::vector<std::pair<std::string, std::vector<std::string>>> sections = {
      {"recording", {"height", "radius", "inset", "waveformWidth", "waveformHeight", "stopSize"}},
      {"language", {"height", "radius", "inset"}},
      {"typography", {"size", "weight"}},
      {"motion", {"enterMs", "exitMs", "transitionMs", "offset"}},
      {"material", {"opacity", "borderOpacity", "shadowLight", "shadowDark"}},
  };
  for (const auto& [name, keys] : sections) {
    const JsonValue* section = root->find(name);
    // Fatal, since the next line dereferences the pointer.
    ASSERT_NE(section, nullptr) << name;
    EXPECT_EQ(keys_of(*section), keys) << name;
  }
}

TEST(HudParameters, TheBoldChainStartsAtWeight700) {
  const std::pair<std::uint16_t, bool> cases[] = {{0, false}, {600, false}, {699, false}, {700, true}, {900, true}};
  for (const auto& [weight, bold] : cases) {
    HudParameters params = kDocumentRecord;
    params.typography.weight = weight;
    EXPECT_EQ(hud_text_is_bold(params), bold) << weight;
  }
}

TEST(HudParameters, AnUnknownKeyInAnySectionLeavesTheRecordAsItIs) {
  std::string text(embedded_hud_parameters_document());
  // After every opening brace: the document's own and each section's.
  for (std::size_t at = text.find('{'); at != std::string::npos; at = text.find('{', at + 1)) {
    const std::string extra = "\"shade\": {\"steps\": [1, 2.5, null]}, ";
    // The addition ends in a comma, so it is valid only in front of another member; none of the
    // document's objects is empty.
    text.insert(at + 1, extra);
    // The added text holds a brace itself. Skipping its whole length keeps the search from finding
    // that brace and inserting into its own insertion without end.
    at += extra.size();
  }
  std::size_t sections = 0;
  for (std::size_t at = text.find("\"shade\""); at != std::string::npos; at = text.find("\"shade\"", at + 1)) ++sections;
  // The root object and its five sections. The count shows that the additions really went in, so
  // the comparison below can't pass on an unchanged document.
  EXPECT_EQ(sections, 6U);
  EXPECT_EQ(parsed_or_empty(text), kDocumentRecord);
}

TEST(HudParameters, IntegersAreReadToTheEdgeOfTheirWidth) {
  HudParameters widest = kDocumentRecord;
  widest.version = UINT32_MAX;
  widest.typography.weight = UINT16_MAX;
  // This value needs all 64 bits. A reader that went through double would round it to 2^64, one
  // past what the field can hold.
  widest.motion.exit_ms = UINT64_MAX;
  widest.motion.enter_ms = 0;
  std::string text = edited("\"version\": 1,", "\"version\": 4294967295,");
  // The count must equal the length of the text searched for: `"weight": 600` is 13 characters,
  // and `"enterMs": 160` below is 14. If a search finds nothing, replace throws and the test
  // fails.
  text.replace(text.find("\"weight\": 600"), 13, "\"weight\": 65535");
  text.replace(text.find("\"exitMs\": 120"), 13, "\"exitMs\": 18446744073709551615");
  text.replace(text.find("\"enterMs\": 160"), 14, "\"enterMs\": 0");
  EXPECT_EQ(parsed_or_empty(text), widest);
}

// One defective document with the fault it must give. The table serves both the plain parser and
// hud_parameters_or_stop, so the two are held to the same wording.
struct FaultCase {
  std::string what;
  std::string text;
  std::string error;  // the reader's whole description
};

std::vector<FaultCase> fault_cases() {
  const std::string document(embedded_hud_parameters_document());
  // Integers that don't fit give two different wordings. 70000 for a u16 is an "invalid value",
  // while -1 for a u64, or 18446744073709551616, which is past 64 bits altogether, is an "invalid
  // type".
  return {
      {"a fractional weight", edited("\"weight\": 600", "\"weight\": 600.5"),
       "invalid type: number `600.5`, expected u16 at line 19 column 20"},
      {"a weight past u16", edited("\"weight\": 600", "\"weight\": 70000"),
       "invalid value: integer `70000`, expected u16 at line 19 column 20"},
      {"a negative enterMs", edited("\"enterMs\": 160", "\"enterMs\": -1"),
       "invalid type: integer `-1`, expected u64 at line 22 column 18"},
      {"a duration past u64", edited("\"exitMs\": 120", "\"exitMs\": 18446744073709551616"),
       "invalid type: integer `18446744073709551616`, expected u64 at line 23 column 35"},
      {"a version past u32", edited("\"version\": 1,", "\"version\": 4294967296,"),
       "invalid value: integer `4294967296`, expected u32 at line 2 column 24"},
      {"a version written as a fraction", edited("\"version\": 1,", "\"version\": 1.0,"),
       "invalid type: number `1.0`, expected u32 at line 2 column 17"},
      {"a duplicated radius", edited("\"radius\": 20,", "\"radius\": 20, \"radius\": 21,"),
       "duplicate field `radius` at line 6 column 31"},
      {"a missing offset", edited(",\n    \"offset\": 4", ""), "missing field `offset` at line 25 column 4"},
      {"a missing section", edited("  \"language\": {\n    \"height\": 34,\n    \"radius\": 17,\n    \"inset\": 14\n  },\n", ""),
       "missing field `language` at line 28 column 2"},
      {"a text for a number", edited("\"stopSize\": 32", "\"stopSize\": \"32\""),
       "invalid type: string \"32\", expected f32 at line 10 column 21"},
      {"a number for the colour source", edited("\"appTheme\"", "1"),
       "invalid type: integer `1`, expected a string at line 3 column 19"},
      {"trailing text", document + "x", "trailing characters at line 34 column 1"},
      {"a second object", document + "{}", "trailing characters at line 34 column 1"},
  };
}

TEST(HudParameters, ADefectiveCopyFailsWithTheReadersDescription) {
  for (const FaultCase& c : fault_cases()) {
    const auto read = parse_hud_parameters(c.text);
    // The pointer reaches into `read`, so the result has to stay a named local for as long as the
    // fault is used.
    const auto* fault = std::get_if<std::string>(&read);
    ASSERT_NE(fault, nullptr) << c.what;
    EXPECT_EQ(*fault, c.error) << c.what;
  }
  // Trailing white space is no defect.
  EXPECT_EQ(parsed_or_empty(std::string(embedded_hud_parameters_document()) + " \n\t\r\n"), kDocumentRecord);
}

// The text a stop of hud_parameters_or_stop carries, or nothing when it returned.
std::optional<std::string> stop_message(std::string_view text) {
  try {
    (void)hud_parameters_or_stop(text);
    // An empty optional equals no string, so a document that is wrongly accepted fails the
    // callers' comparisons.
    return std::nullopt;
  } catch (const Panic& stop) {
    return stop.info().message;
  }
}

TEST(HudParameters, AnUnreadableDocumentStopsWithTheReadersDescription) {
  for (const FaultCase& c : fault_cases()) {
    // The stop puts its own prefix before the reader's description and leaves the description
    // unaltered.
    EXPECT_EQ(stop_message(c.text), "HUD 共享参数应为有效 JSON: " + c.error) << c.what;
  }
}

// Left is the value found and right the one required; texts are shown in quotes and numbers bare.
// The last case shows that the colour source is compared with regard to case.
TEST(HudParameters, AReadableDocumentWithAnotherVersionOrColourSourceStopsShowingBothValues) {
  const struct {
    std::string text;
    std::string stop;
  } cases[] = {
      {edited("\"version\": 1,", "\"version\": 2,"),
       "assertion `left == right` failed: HUD parameter `version`\n  left: 2\n right: 1"},
      {edited("\"version\": 1,", "\"version\": 0,"),
       "assertion `left == right` failed: HUD parameter `version`\n  left: 0\n right: 1"},
      {edited("\"appTheme\"", "\"skin\""),
       "assertion `left == right` failed: HUD parameter `colorSource`\n  left: \"skin\"\n right: \"appTheme\""},
      {edited("\"appTheme\"", "\"AppTheme\""),
       "assertion `left == right` failed: HUD parameter `colorSource`\n  left: \"AppTheme\"\n right: \"appTheme\""},
  };
  for (const auto& c : cases) {
    // The document itself reads: only the check refuses it.
    auto read = parse_hud_parameters(c.text);
    EXPECT_TRUE(std::holds_alternative<HudParameters>(read)) << c.stop;
    EXPECT_EQ(stop_message(c.text), c.stop);
  }
}

// What the service does with a panic that leaves its main thread: the hook writes it out, then the
// process ends.
[[noreturn]] void read_as_the_service_does(std::string_view text) {
  try {
    (void)hud_parameters_or_stop(text);
  } catch (const Panic& stop) {
    // The hook runs inside the handler, while the caught panic and its information still exist.
    run_panic_hook(stop.info());
  }
  // Also reached when the document was accepted and nothing was thrown. The process dies either
  // way, so only the message matched by the death test tells the two apart.
  std::abort();
}

TEST(HudParametersDeathTest, VersionTwoEndsTheProcessWithTheFoundAndRequiredValues) {
  // In this style gtest starts the test program again for the child, which runs this test from its
  // beginning, the edit below included.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string version_two = edited("\"version\": 1,", "\"version\": 2,");
  // The text is a pattern searched for in the child's error output, so whatever the hook writes
  // around it doesn't matter.
  EXPECT_DEATH(read_as_the_service_does(version_two), "HUD parameter `version`\n  left: 2\n right: 1");
}

// A zero duration is the special case: nothing elapsed is still 0, and any elapsed time in the
// table is 1, with no division by zero showing as NaN. The fractions are exact in binary, so plain
// equality holds.
TEST(HudMotion, ProgressIsElapsedOverDurationCappedAtOne) {
  const struct {
    std::uint64_t elapsed, duration;
    double progress;
  } cases[] = {
      {0, 160, 0.0},   {40, 160, 0.25}, {80, 160, 0.5},          {160, 160, 1.0},
      {1000, 160, 1.0}, {0, 0, 0.0},    {1, 0, 1.0},            {UINT64_MAX, 0, 1.0},
      {0, UINT64_MAX, 0.0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(hud_progress(c.elapsed, c.duration), c.progress) << c.elapsed << " of " << c.duration;
  }
}

TEST(HudMotion, AZeroEnterDurationIsDoneAfterOneMillisecond) {
  // The zero goes through the document and the parser, which shows that it is accepted as a
  // duration and not only handled by the arithmetic.
  const HudParameters instant = parsed_or_empty(edited("\"enterMs\": 160", "\"enterMs\": 0"));
  EXPECT_EQ(instant.motion.enter_ms, 0U);
  const double p = hud_progress(1, instant.motion.enter_ms);
  EXPECT_EQ(p, 1.0);
  EXPECT_EQ(hud_alpha(hud_enter_remaining(p)), 255);
  EXPECT_EQ(hud_slide_px(instant.motion.offset, 96, hud_enter_remaining(p)), 0);
}

// Alpha is 255 × (1 − remaining), and the slide is offset × dpi / 96 × remaining, both rounded. A
// quarter into entering, 0.421875 remains: alpha is 147.4, giving 147, and the slide is 1.69 px at
// 96 dpi and 2.53 px at 144, giving 2 and 3.
TEST(HudMotion, AlphaAndSlideFollowWhatRemains) {
  const struct {
    const char* phase;
    double progress;
    std::uint8_t alpha;
    int slide_96;   // offset 4 at 96 dpi
    int slide_144;  // offset 4 at 144 dpi
  } cases[] = {
      // Appearing: (1 - p)^3 is still to come.
      {"enter", 0.0, 0, 4, 6},
      {"enter", 0.25, 147, 2, 3},  // 0.421875 remains
      {"enter", 0.5, 223, 1, 1},   // 0.125 remains: 0.5 px rounds away from zero
      {"enter", 1.0, 255, 0, 0},
      // Disappearing: e^2 has already gone.
      {"exit", 0.0, 255, 0, 0},
      {"exit", 0.5, 191, 1, 2},   // 0.25 gone: 1.5 px rounds to 2
      {"exit", 0.75, 112, 2, 3},  // 0.5625 gone: alpha 111.56 rounds up
      {"exit", 1.0, 0, 4, 6},
  };
  for (const auto& c : cases) {
    const bool entering = std::string_view(c.phase) == "enter";
    // Both functions give the distance from the fully shown state, falling from 1 to 0 on entering
    // and rising from 0 to 1 on leaving. That is why one alpha and one slide function serve both
    // phases.
    const double remaining = entering ? hud_enter_remaining(c.progress) : hud_exit_remaining(c.progress);
    EXPECT_EQ(hud_alpha(remaining), c.alpha) << c.phase << " " << c.progress;
    EXPECT_EQ(hud_slide_px(4, 96, remaining), c.slide_96) << c.phase << " " << c.progress;
    EXPECT_EQ(hud_slide_px(4, 144, remaining), c.slide_144) << c.phase << " " << c.progress;
  }
}

TEST(HudMotion, TheCrossFadeWeightsTheNewPicture) {
  // The weight is 1 − (1 − p)^3: at 0.5 it is 1 − 0.125 = 0.875, and at 0.75 it is 1 − 0.015625 =
  // 0.984375.
  const std::pair<double, double> cases[] = {{0.0, 0.0}, {0.5, 0.875}, {0.75, 0.984375}, {1.0, 1.0}};
  for (const auto& [p, weight] : cases) EXPECT_EQ(hud_crossfade_weight(p), weight) << p;
}

TEST(HudMotion, InputsOutsideAnAnimationAreHeldToIt) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // NaN reads as no progress and nothing remaining; anything else is held to 0..1.
  for (const double below : {nan, -0.5, -inf}) {
    EXPECT_EQ(hud_enter_remaining(below), 1.0) << below;
    EXPECT_EQ(hud_exit_remaining(below), 0.0) << below;
    EXPECT_EQ(hud_crossfade_weight(below), 0.0) << below;
  }
  for (const double above : {1.5, inf}) {
    EXPECT_EQ(hud_enter_remaining(above), 0.0) << above;
    EXPECT_EQ(hud_exit_remaining(above), 1.0) << above;
    EXPECT_EQ(hud_crossfade_weight(above), 1.0) << above;
  }
  // NaN counts as nothing remaining, so the picture is fully opaque here and stands at its resting
  // place in the slide check below.
  EXPECT_EQ(hud_alpha(nan), 255);
  EXPECT_EQ(hud_alpha(-1.0), 255);
  EXPECT_EQ(hud_alpha(2.0), 0);
  EXPECT_EQ(hud_slide_px(4, 96, nan), 0);
  // The remaining share is held to 1, so the slide never exceeds the full offset of 4 px.
  EXPECT_EQ(hud_slide_px(4, 96, 3.0), 4);
  EXPECT_EQ(hud_slide_px(std::numeric_limits<float>::quiet_NaN(), 96, 1.0), 0);
  EXPECT_EQ(hud_slide_px(std::numeric_limits<float>::infinity(), 96, 1.0), 0);
  // A finite product too large for int is held at the largest int, unlike the NaN and infinite
  // offsets above, which give 0. Converting an out-of-range floating value to int directly would
  // be undefined behaviour.
  EXPECT_EQ(hud_slide_px(std::numeric_limits<float>::max(), UINT32_MAX, 1.0), std::numeric_limits<int>::max());
  // Only the remaining share is clamped; a negative offset keeps its sign and slides the other
  // way.
  EXPECT_EQ(hud_slide_px(-4, 96, 1.0), -4);
}

}  // namespace
}  // namespace tavn
