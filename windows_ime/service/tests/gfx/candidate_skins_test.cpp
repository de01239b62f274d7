// SPDX-License-Identifier: Apache-2.0
#include "gfx/candidate_skins.h"

#include <gtest/gtest.h>

#include <string>

namespace tavn {
namespace {

// The embedded text with its first `from` replaced by `to`.
std::string edited(std::string_view from, std::string_view to) {
  // A copy is edited, so the embedded text stays as it is for the other tests.
  std::string text(embedded_candidate_skins_text());
  const auto at = text.find(from);
  // An edit that finds nothing would leave a valid document and test nothing, so it fails here.
  // The function returns a value, which rules out ASSERT, hence the separate check before the
  // replace.
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// The palette object of the first skin's light palette in the embedded text.
constexpr std::string_view kPaperLight =
    "\"bg\": \"#F7F2E8\",\n        \"border\": \"#D8D0C2\"";

TEST(SkinSpec, TheEmbeddedDocumentHoldsTheThirteenSkins) {
  const SkinSpec& skins = skin_spec();
  // Each call must hand out the same object, not a fresh parse.
  EXPECT_EQ(&skin_spec(), &skins);
  ASSERT_EQ(skins.skins.size(), 13U);
  EXPECT_EQ(skins.surface.radius, 8.0F);
  // The comparisons are exact: the reader has to arrive at the very float the compiler makes of
  // the literal.
  EXPECT_EQ(skins.surface.bg_alpha, 0.97F);
  EXPECT_EQ(skins.surface.sheen.light.top, 0.3F);
  EXPECT_EQ(skins.surface.sheen.dark.bottom, 0.06F);
  EXPECT_EQ(skins.surface.shadow.dark, 0.24F);
  EXPECT_EQ(skins.surface.strip.anchor_span, 360.0F);
  EXPECT_EQ(skins.surface.strip.dark_scrim, 0.28F);

  const SkinEntry& paper = skin_entry(Skin::Paper);
  EXPECT_EQ(paper.id, "paper");
  EXPECT_EQ(paper.light.bg, 0xF7F2E8U);
  EXPECT_EQ(paper.light.accent, 0xB84A3AU);
  EXPECT_EQ(paper.dark.accent_text, 0x17140FU);
  EXPECT_FALSE(paper.light.frost);
  // With no frost colour the alpha still has a defined value, 0.
  EXPECT_EQ(paper.light.frost_alpha, 0.0F);
  EXPECT_FALSE(paper.backdrop || paper.strip_y || paper.bubble);

  const SkinEntry& starry = skin_entry(Skin::Starry);
  EXPECT_EQ(starry.backdrop, "starry");
  EXPECT_EQ(starry.strip_y, 0.34F);
  EXPECT_EQ(starry.dark.frost, 0x09091AU);
  EXPECT_EQ(starry.dark.frost_alpha, 0.12F);

  const SkinEntry& berry = skin_entry(Skin::BerryBubble);
  ASSERT_TRUE(berry.bubble);
  EXPECT_EQ(berry.bubble->radius, 5.0F);
  EXPECT_EQ(berry.bubble->style, BubbleStyle::Paper);
  EXPECT_EQ(berry.bubble->resting_opacity, 0.72F);
  EXPECT_EQ(berry.bubble->min_vertical_padding, 12);
  EXPECT_EQ(berry.bubble->min_item_gap, 20);
  EXPECT_EQ(skin_entry(Skin::MintBubble).bubble->style, BubbleStyle::Glass);
}

TEST(SkinSpec, OptionalMembersAndUnknownOnes) {
  // An unknown member is skipped; a palette without frost has none, one without its alpha has 0.
  const auto extra = parse_skin_spec(edited(kPaperLight, std::string("\"note\": [1, {\"x\": 2}],\n        ") + std::string(kPaperLight)));
  // The unknown member holds an object inside an array, so the reader has to skip nested values
  // whole to find `bg` after it.
  ASSERT_TRUE(extra) << extra.error();
  const auto frost_only = parse_skin_spec(edited(kPaperLight, "\"frost\": \"#102030\",\n        " + std::string(kPaperLight)));
  ASSERT_TRUE(frost_only) << frost_only.error();
  EXPECT_EQ(frost_only->skins[0].light.frost, 0x102030U);
  // The edit adds a frost colour in front of `bg` but no alpha, and the missing alpha reads as 0
  // rather than as a fault.
  EXPECT_EQ(frost_only->skins[0].light.frost_alpha, 0.0F);
  // A null bubble is no bubble; a null frost is no colour.
  const auto no_bubble = parse_skin_spec(edited("\"bubble\": {", "\"bubble\": null, \"unused\": {"));
  // The edit nulls the first bubble in the text and hands its old members to an unknown `unused`
  // object, which keeps the braces balanced.
  ASSERT_TRUE(no_bubble) << no_bubble.error();
  // Index 10 is the first skin that has a bubble.
  EXPECT_FALSE(no_bubble->skins[10].bubble);
  const auto null_frost = parse_skin_spec(edited("\"frost\": \"#FFFDF7\"", "\"frost\": null"));
  // Unlike the bubble, frost may be left out but not be null: a frost that is present has to be a
  // string.
  ASSERT_FALSE(null_frost);
  EXPECT_TRUE(null_frost.error().starts_with(std::string(kSkinsFaultPrefix) + "invalid type: null, expected a string"))
      << null_frost.error();
}

TEST(SkinSpec, ColoursAreAHashAndSixHexDigits) {
  const auto lower = parse_skin_spec(edited("\"#F7F2E8\"", "\"#abcdef\""));
  const auto upper = parse_skin_spec(edited("\"#F7F2E8\"", "\"#ABCDEF\""));
  ASSERT_TRUE(lower && upper);
  EXPECT_EQ(lower->skins[0].light.bg, 0xABCDEFU);
  EXPECT_EQ(upper->skins[0].light.bg, 0xABCDEFU);
  // In order: a digit short, the right length without the hash, a letter beyond F, a plus sign
  // that a lenient number parser would take, and a digit too many.
  for (const std::string_view bad : {"#12345", "ABCDEF0", "#12345G", "#+12345", "#1234567"}) {
    const auto read = parse_skin_spec(edited("\"#F7F2E8\"", "\"" + std::string(bad) + "\""));
    ASSERT_FALSE(read) << bad;
    // The message quotes the rejected text and goes on with the position, which is left open here
    // so that the test does not depend on the layout of the document.
    EXPECT_TRUE(read.error().starts_with(std::string(kSkinsFaultPrefix) + "色值格式应为 #RRGGBB：" + std::string(bad) + " at line "))
        << read.error();
  }
}

TEST(SkinSpec, SmallIntegersAreWrittenAsIntegers) {
  struct GapCase {
    std::string_view gap;
    bool reads;
  };
  // 20.0 and 2e1 equal 20 but are not written as integers, so the spelling counts as well as the
  // value; 256 and -1 lie just outside the range of a byte, 0 to 255.
  for (const GapCase c : {GapCase{"20", true}, {"20.5", false}, {"20.0", false}, {"256", false}, {"-1", false}, {"2e1", false}}) {
    const auto read = parse_skin_spec(edited("\"minItemGap\": 20", "\"minItemGap\": " + std::string(c.gap)));
    EXPECT_EQ(read.has_value(), c.reads) << c.gap << (read ? "" : " " + read.error());
    if (!read) {
      EXPECT_NE(read.error().find("expected u8"), std::string::npos) << read.error();
    }
  }
}

TEST(SkinSpec, TheSkinsComeInTheirOrderWithBackdropsOnTheBackdropSkinsOnly) {
  struct OrderCase {
    std::string_view what;
    std::string_view from;
    std::string_view to;
    bool reads;
  };
  // Every edit leaves well-formed text with readable members, so a refusal comes from the check on
  // the order and the backdrops. The first one puts pine's id in indigo's place. A backdrop is
  // tied to its skin, while stripY and a bubble are allowed on any of the plain skins tried here.
  const OrderCase cases[] = {
      {"two entries swapped", "\"id\": \"indigo\"", "\"id\": \"pine\"", false},
      {"a plain skin with a backdrop", "\"id\": \"sand\",", "\"id\": \"sand\", \"backdrop\": \"sand\",", false},
      {"a backdrop skin without its own backdrop", "\"backdrop\": \"desert\"", "\"backdrop\": \"starry\"", false},
      {"stripY on a plain skin", "\"id\": \"pine\",", "\"id\": \"pine\", \"stripY\": 0.5,", true},
      {"a bubble on a plain skin", "\"id\": \"pine\",",
       "\"id\": \"pine\", \"bubble\": {\"radius\": 1, \"tailWidth\": 1, \"tailHeight\": 1, \"style\": \"glass\", "
       "\"edgeInset\": 1, \"ornamentSize\": 1, \"restingOpacity\": 1, \"minVerticalPadding\": 1, \"minItemGap\": 1},",
       true},
  };
  for (const OrderCase& c : cases) {
    const auto read = parse_skin_spec(edited(c.from, c.to));
    EXPECT_EQ(read.has_value(), c.reads) << c.what;
    if (!read) {
      // The whole message is compared: this fault carries neither the prefix nor a position,
      // unlike those of the reader.
      EXPECT_EQ(read.error(), kSkinOrderMessage) << c.what;
    }
  }
  // Twelve skins: the last one dropped.
  std::string text(embedded_candidate_skins_text());
  // The search relies on the indentation of the embedded text: an entry opens at four spaces and
  // the list closes at two. Starting at the comma before the last entry removes that comma too, so
  // what remains is still valid JSON.
  const auto last = text.rfind(",\n    {");
  const auto end = text.rfind("\n  ]");
  ASSERT_TRUE(last != std::string::npos && end != std::string::npos);
  text.erase(last, end - last);
  const auto dropped = parse_skin_spec(text);
  ASSERT_FALSE(dropped);
  // A list that is too short is reported with the same message as one in the wrong order.
  EXPECT_EQ(dropped.error(), kSkinOrderMessage);
}

TEST(SkinSpec, TheReadersFaultsNameTheMemberAndThePlace) {
  struct FaultCase {
    std::string text;
    std::string starts;
  };
  // Each case breaks one thing in an otherwise valid document. For the palette given as a number,
  // the old object moves under an unknown `unused` member, so the wrong type is the first fault
  // met. The last case has a complete document followed by one stray character.
  const FaultCase cases[] = {
      {edited("\"inset\": 4,", "\"inset\": 4, \"inset\": 5,"), std::string(kSkinsFaultPrefix) + "duplicate field `inset`"},
      {edited("\"inset\": 4,", ""), std::string(kSkinsFaultPrefix) + "missing field `inset`"},
      {edited("\"style\": \"cloud\"", "\"style\": \"bubble\""),
       std::string(kSkinsFaultPrefix) + "unknown variant \"bubble\", expected one of \"cloud\", \"glass\" or \"paper\""},
      {edited("\"radius\": 8", "\"radius\": \"8\""), std::string(kSkinsFaultPrefix) + "invalid type: string \"8\", expected f32"},
      {edited("\"light\": {\n        \"bg\": \"#F7F2E8\"", "\"light\": 5, \"unused\": {\n        \"bg\": \"#F7F2E8\""),
       std::string(kSkinsFaultPrefix) + "invalid type: integer `5`, expected struct SkinPalette"},
      {std::string(embedded_candidate_skins_text()) + "x", std::string(kSkinsFaultPrefix) + "trailing characters at line"},
  };
  for (const FaultCase& c : cases) {
    const auto read = parse_skin_spec(c.text);
    ASSERT_FALSE(read) << c.starts;
    // Only the start is compared, since the rest of the message may hold a position that shifts
    // with the text.
    EXPECT_TRUE(read.error().starts_with(c.starts)) << read.error();
  }
}

}  // namespace
}  // namespace tavn
