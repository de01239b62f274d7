// SPDX-License-Identifier: Apache-2.0
#include "gfx/tool_window/tool_button.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "emoji_panel_fixture.h"
#include "gfx/tool_labels.h"
#include "pixel_near.h"
#include "tool_pane_fixture.h"

namespace tavn {
namespace {

using Style = ToolButtonStyle;
using testdata::near;
using testdata::opaque;

constexpr std::uint32_t kHot = kToolButtonHot;
constexpr std::uint32_t kPressed = kToolButtonPressed;
constexpr std::uint32_t kFocus = kToolButtonFocusCue;
constexpr std::uint32_t kDisabled = kToolButtonDisabled;

// Every role its own colour, and the surface behind the button another, so a probe names the
// role that painted it.
constexpr Color kSurface{0.6F, 0.8F, 0.6F, 1.0F};
// The accent's channels all differ, so a darkened accent, a wrong role or swapped channels do not
// look alike to a probe.
constexpr Color kAccent{0.2F, 0.4F, 1.0F, 1.0F};
constexpr Color kOnAccent{1.0F, 1.0F, 0.6F, 1.0F};
constexpr Color kWindow{0.95F, 0.95F, 0.95F, 1.0F};
constexpr Color kText{0.1F, 0.1F, 0.1F, 1.0F};
constexpr Color kTextMuted{0.8F, 0.2F, 0.2F, 1.0F};
constexpr Color kTrack{0.3F, 0.7F, 0.5F, 1.0F};
constexpr Color kPanel{0.7F, 0.5F, 0.9F, 1.0F};
constexpr Color kBorder{0.0F, 0.5F, 0.5F, 1.0F};
// The accent darkened by 30, 16, 8 and 6 % and 12 %, worked out by hand.
constexpr Color kAccent30{0.14F, 0.28F, 0.7F, 1.0F};
// For example 0.2 × 0.84 = 0.168 and 0.4 × 0.84 = 0.336. The 8 and 16 % shades are the primary
// button's hot and pressed ones, 6 and 12 % the microphone's.
constexpr Color kAccent16{0.168F, 0.336F, 0.84F, 1.0F};
constexpr Color kAccent8{0.184F, 0.368F, 0.92F, 1.0F};
constexpr Color kAccent12{0.176F, 0.352F, 0.88F, 1.0F};
constexpr Color kAccent6{0.188F, 0.376F, 0.94F, 1.0F};
// The recording colour belongs to no role of the palette, so it is given here directly in bytes.
constexpr Rgba8 kRecordingRed{229, 72, 77, 255};

// Starting from a value-initialised struct leaves the roles not set here at zero, so a button that
// took one of those would come out in a colour no probe expects.
ToolWindowColors role_colors() {
  ToolWindowColors colors{};
  colors.accent = kAccent;
  colors.accent_text = kOnAccent;
  colors.surface = kWindow;
  colors.text = kText;
  colors.text_muted = kTextMuted;
  // No case below expects the separator's colour; it is set so that a button painting with it by
  // mistake is told from one using a neighbouring role.
  colors.separator = Color{0.5F, 0.5F, 0.0F, 1.0F};
  colors.pressed = kTrack;
  colors.hovered = kPanel;
  colors.border = kBorder;
  return colors;
}

// The cases name only the fields that differ, and designated initialisers must follow the order of
// declaration here. Width and height are pixels of the finished picture, not DIP: at s = 2 a
// height of 48 is a button 24 DIP high.
struct Button {
  Style style = Style::Standard;
  bool value = false;
  std::uint32_t state = 0;
  std::uint32_t width = 80;
  std::uint32_t height = 28;
  float s = 1.0F;
  std::string_view caption = {};
  bool right_to_left = false;
};

class ToolButton : public testdata::GeneratedFontStore {
 protected:
  Pixmap draw(const Button& b) {
    // A fresh picture for every call, so nothing from an earlier case can show through and two
    // results can be compared as wholes.
    Pixmap picture = *Pixmap::create(b.width, b.height);
    draw_tool_icon(picture, b.style, b.value, b.caption, b.state, b.s, kSurface, role_colors(), store_,
                   b.right_to_left);
    return picture;
  }
};

// Whether some pixel of the region is within 3 of the colour.
bool shows(const Pixmap& picture, const Color& colour, testdata::PixelRegion region = {}) {
  // A tolerance of 3 accepts only pixels that the colour covers practically whole, not the blended
  // edges of a glyph or stroke. The tests that look for ink therefore draw at scale 2, where
  // strokes are thick enough to have such pixels.
  const Rgba8 want = opaque(colour);
  return testdata::ink_bounds(picture, [&](Rgba8 p) { return near(p, want, 3); }, region).has_value();
}

// Red, green and blue are multiplied by 1 − percent / 100, so 0.5 darkened by 6 % is 0.47. Alpha
// must come back untouched, hence its exact comparison.
TEST(DarkenColour, ScalesRedGreenAndBlueAndKeepsAlpha) {
  struct Case {
    float percent;
    Color expected;
  };
  const Color c{0.5F, 1.0F, 0.25F, 0.6F};
  const Case cases[] = {
      {6.0F, {0.47F, 0.94F, 0.235F, 0.6F}},   {8.0F, {0.46F, 0.92F, 0.23F, 0.6F}},
      {12.0F, {0.44F, 0.88F, 0.22F, 0.6F}},   {16.0F, {0.42F, 0.84F, 0.21F, 0.6F}},
      {30.0F, {0.35F, 0.7F, 0.175F, 0.6F}},   {0.0F, c},
      {100.0F, {0.0F, 0.0F, 0.0F, 0.6F}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.percent);
    const Color d = darken_colour(c, k.percent);
    EXPECT_NEAR(d.r, k.expected.r, 1e-6F);
    EXPECT_NEAR(d.g, k.expected.g, 1e-6F);
    EXPECT_NEAR(d.b, k.expected.b, 1e-6F);
    EXPECT_EQ(d.a, k.expected.a);
  }
  // The hover shade is the 8 % one, bit for bit the same calculation.
  EXPECT_EQ(darken_hover(c), darken_colour(c, 8.0F));
}

// One unusable channel rejects the whole result and gives the colour back as it came, with no
// channel darkened or clamped alone. At 6 %, 1.5 becomes 1.41 and is still above 1, so the red
// beside it stays 1.0 and does not become 0.94. A percent of −10 takes 1.0 to 1.1, and 150 takes
// 0.5 to −0.25.
TEST(DarkenColour, AResultThatIsNoUsableChannelKeepsTheColour) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* name;
    Color colour;
    float percent;
  };
  const Case cases[] = {
      {"a channel not a number", {nan, 0.5F, 0.5F, 1.0F}, 30.0F},
      {"percent not a number", {0.5F, 0.5F, 0.5F, 1.0F}, nan},
      {"percent infinite", {0.5F, 0.5F, 0.5F, 1.0F}, -inf},
      {"above 1 after darkening", {1.0F, 1.5F, 0.5F, 1.0F}, 6.0F},
      {"brightened past 1", {1.0F, 0.5F, 0.5F, 1.0F}, -10.0F},
      {"below 0 after darkening", {0.5F, 0.5F, 0.5F, 1.0F}, 150.0F},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const Color d = darken_colour(k.colour, k.percent);
    // Compared bit for bit, as NaN never equals itself.
    EXPECT_EQ(std::memcmp(&d, &k.colour, sizeof d), 0);
  }
}

// The background by style and state, probed where neither caption, icon nor ring lies.
TEST_F(ToolButton, BackgroundFollowsStyleValueAndState) {
  struct Case {
    const char* name;
    Button button;
    std::uint32_t x;
    std::uint32_t y;
    Rgba8 expected;
  };
  // In 40 by 30 pixels the circle is 30 across and spans x from 5 to 35. The probe at (20, 5) is
  // inside it above the icon, and (1, 1) is outside it in the corner.
  const Button close{.style = Style::Close, .width = 40, .height = 30};
  const Button swap{.style = Style::Swap, .width = 40, .height = 30};
  // At scale 1 the disc is 44 across and centred at (30, 22). The probe at (12, 22) is 18 from the
  // centre, inside the radius of 22 but left of the icon. Row 48 lies in the gap under the disc
  // and row 70 in the caption band, which is empty here because the button has no caption.
  const Button mic{.style = Style::Microphone, .width = 60, .height = 80};
  // The button is taken by value, so the shared close, swap and mic above stay as they are from
  // case to case.
  const auto with = [](Button b, bool value, std::uint32_t state) {
    b.value = value;
    b.state = state;
    return b;
  };
  const auto plain = [](Style style, bool value, std::uint32_t state) {
    return Button{.style = style, .value = value, .state = state};
  };
  // Disabled goes before pressed, and pressed before hot. A chip or tab with its value set keeps
  // the accent even when hot or pressed. Chips and unselected tabs use the colours one step
  // stronger than a standard button does: the pressed role when hot, the border role when pressed.
  // A state bit beyond the known ones counts as disabled, so the row with bit 30 and hot shows the
  // window colour and not the hovered one.
  const Case cases[] = {
      {"primary", plain(Style::Primary, false, 0), 40, 14, opaque(kAccent)},
      {"primary hot", plain(Style::Primary, false, kHot), 40, 14, opaque(kAccent8)},
      {"primary pressed", plain(Style::Primary, false, kPressed), 40, 14, opaque(kAccent16)},
      {"primary pressed and hot", plain(Style::Primary, false, kPressed | kHot), 40, 14, opaque(kAccent16)},
      {"primary disabled", plain(Style::Primary, false, kDisabled), 40, 14, opaque(kPanel)},
      {"primary disabled and hot", plain(Style::Primary, false, kDisabled | kHot | kPressed), 40, 14,
       opaque(kPanel)},
      {"standard", plain(Style::Standard, false, 0), 40, 14, opaque(kWindow)},
      {"standard hot", plain(Style::Standard, false, kHot), 40, 14, opaque(kPanel)},
      {"standard pressed and hot", plain(Style::Standard, false, kPressed | kHot), 40, 14, opaque(kTrack)},
      {"standard disabled and hot", plain(Style::Standard, false, kDisabled | kHot), 40, 14, opaque(kWindow)},
      {"standard disabled and pressed", plain(Style::Standard, false, kDisabled | kPressed), 40, 14,
       opaque(kWindow)},
      {"standard with a higher bit is disabled", plain(Style::Standard, false, (1U << 30) | kHot), 40, 14,
       opaque(kWindow)},
      {"small standard pressed", plain(Style::SmallStandard, false, kPressed), 40, 14, opaque(kTrack)},
      {"chip", plain(Style::Chip, false, 0), 40, 14, opaque(kPanel)},
      {"chip hot", plain(Style::Chip, false, kHot), 40, 14, opaque(kTrack)},
      {"chip pressed", plain(Style::Chip, false, kPressed | kHot), 40, 14, opaque(kBorder)},
      {"chip disabled and pressed", plain(Style::Chip, false, kDisabled | kPressed), 40, 14, opaque(kPanel)},
      {"chip set and pressed", plain(Style::Chip, true, kPressed), 40, 14, opaque(kAccent)},
      {"tab unselected", plain(Style::Tab, false, 0), 40, 14, opaque(kSurface)},
      {"tab hot", plain(Style::Tab, false, kHot), 40, 14, opaque(kTrack)},
      {"tab pressed", plain(Style::Tab, false, kPressed), 40, 14, opaque(kBorder)},
      {"tab selected", plain(Style::Tab, true, kHot), 40, 14, opaque(kAccent)},
      {"mode tab", plain(Style::ModeTab, false, 0), 40, 14, opaque(kSurface)},
      {"mode tab hot", plain(Style::ModeTab, false, kHot), 40, 14, opaque(kTrack)},
      {"mode tab pressed", plain(Style::ModeTab, false, kPressed), 40, 14, opaque(kTrack)},
      {"mode tab selected", plain(Style::ModeTab, true, kHot), 40, 14, opaque(kWindow)},
      {"dropdown", plain(Style::Dropdown, false, 0), 40, 14, opaque(kSurface)},
      {"dropdown hot", plain(Style::Dropdown, false, kHot), 40, 14, opaque(kPanel)},
      {"dropdown pressed", plain(Style::Dropdown, false, kPressed | kHot), 40, 14, opaque(kTrack)},
      {"dropdown disabled and hot", plain(Style::Dropdown, false, kDisabled | kHot), 40, 14, opaque(kSurface)},
      {"close", close, 20, 5, opaque(kSurface)},
      {"close hot", with(close, false, kHot), 20, 5, opaque(kPanel)},
      {"close pressed", with(close, false, kPressed | kHot), 20, 5, opaque(kTrack)},
      {"close hot, outside the circle", with(close, false, kHot), 1, 1, opaque(kSurface)},
      {"swap hot", with(swap, false, kHot), 20, 5, opaque(kPanel)},
      {"swap pressed", with(swap, false, kPressed), 20, 5, opaque(kTrack)},
      {"info hot has no background", Button{.style = Style::Info, .state = kHot, .width = 30, .height = 30}, 15, 5,
       opaque(kSurface)},
      {"microphone", mic, 12, 22, opaque(kAccent)},
      {"microphone hot", with(mic, false, kHot), 12, 22, opaque(kAccent6)},
      {"microphone pressed", with(mic, false, kPressed | kHot), 12, 22, opaque(kAccent12)},
      {"microphone recording", with(mic, true, 0), 12, 22, kRecordingRed},
      {"microphone caption band", with(mic, false, 0), 30, 70, opaque(kAccent)},
      {"microphone between disc and band", with(mic, false, 0), 30, 48, opaque(kSurface)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    EXPECT_TRUE(near(draw(k.button).pixel(k.x, k.y), k.expected, 2));
  }
}

// Rings and borders at the top edge's middle (the microphone's at its band's bottom edge), at
// scale 2 where the ring is 3 pixels wide.
TEST_F(ToolButton, RingOrBorderByStyleFocusAndEnabling) {
  struct Case {
    const char* name;
    Style style;
    bool value;
    std::uint32_t state;
    Rgba8 expected;
  };
  // Where the button is filled with the accent, a ring in the accent would not show, so it is the
  // fill darkened by 30 %; elsewhere the ring is the accent itself. Disabling removes the ring.
  // Only the two standard styles have a border, and their ring takes its place. A recording
  // microphone darkens its red instead: 229 × 0.7 is about 160.
  const Case cases[] = {
      {"primary with focus", Style::Primary, false, kFocus, opaque(kAccent30)},
      {"primary disabled with focus has no ring", Style::Primary, false, kFocus | kDisabled, opaque(kPanel)},
      {"primary without focus", Style::Primary, false, 0, opaque(kAccent)},
      {"standard with focus", Style::Standard, false, kFocus, opaque(kAccent)},
      {"standard without focus is bordered", Style::Standard, false, 0, opaque(kBorder)},
      {"standard hot is bordered", Style::Standard, false, kHot, opaque(kBorder)},
      {"standard disabled with focus is bordered", Style::Standard, false, kFocus | kDisabled, opaque(kBorder)},
      {"small standard with focus", Style::SmallStandard, false, kFocus, opaque(kAccent)},
      {"small standard is bordered", Style::SmallStandard, false, 0, opaque(kBorder)},
      {"chip set with focus", Style::Chip, true, kFocus, opaque(kAccent30)},
      {"chip with focus", Style::Chip, false, kFocus, opaque(kAccent)},
      {"chip disabled with focus", Style::Chip, false, kFocus | kDisabled, opaque(kPanel)},
      {"tab selected with focus", Style::Tab, true, kFocus, opaque(kAccent30)},
      {"tab with focus", Style::Tab, false, kFocus, opaque(kAccent)},
      {"tab without focus", Style::Tab, false, 0, opaque(kSurface)},
      {"mode tab with focus", Style::ModeTab, true, kFocus, opaque(kAccent)},
      {"mode tab without focus", Style::ModeTab, true, 0, opaque(kWindow)},
      {"dropdown with focus", Style::Dropdown, false, kFocus, opaque(kAccent)},
      {"dropdown without focus", Style::Dropdown, false, 0, opaque(kSurface)},
      {"close with focus", Style::Close, false, kFocus, opaque(kAccent)},
      {"swap with focus", Style::Swap, false, kFocus | kHot, opaque(kAccent)},
      {"swap hot", Style::Swap, false, kHot, opaque(kPanel)},
      {"microphone with focus", Style::Microphone, false, kFocus, opaque(kAccent30)},
      {"microphone recording with focus", Style::Microphone, true, kFocus,
       opaque(Color{229.0F / 255 * 0.7F, 72.0F / 255 * 0.7F, 77.0F / 255 * 0.7F, 1.0F})},
      {"microphone without focus", Style::Microphone, false, 0, opaque(kAccent)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const bool circle = k.style == Style::Close || k.style == Style::Swap;
    const bool mic = k.style == Style::Microphone;
    Button b{.style = k.style, .value = k.value, .state = k.state, .width = 120, .height = 48, .s = 2.0F};
    // A square makes the circle as wide as the picture, so its topmost point lies at the middle of
    // the top edge, where the probe is.
    if (circle) b.width = b.height = 60;
    // Tall enough at scale 2 for both the disc, 88 pixels, and the caption band below it. The
    // probe is on the last row, 159, since only the disc lies at the top.
    if (mic) b.height = 160;
    const Pixmap picture = draw(b);
    // A circle's ring is probed a row in, where it covers the pixel whole.
    const std::uint32_t y = mic ? b.height - 1 : circle ? 1 : 0;
    // The tolerance is wider than for the backgrounds, as a ring's edge may be slightly blended.
    EXPECT_TRUE(near(picture.pixel(b.width / 2, y), k.expected, 4));
  }
}

// The caption's colour, looked for in its own box, and the colour it must not have.
TEST_F(ToolButton, CaptionInkByStyleValueAndState) {
  struct Case {
    const char* name;
    Style style;
    bool value;
    std::uint32_t state;
    Color ink;
    Color not_ink;
  };
  // Each row names both the colour that must be found and the one a wrong choice would most likely
  // give, so a caption drawn in the wrong role fails twice. An unselected mode tab is the
  // exception among enabled captions: it is muted until it is hot.
  const Case cases[] = {
      {"primary", Style::Primary, false, 0, kOnAccent, kTextMuted},
      {"primary disabled", Style::Primary, false, kDisabled, kTextMuted, kOnAccent},
      {"standard", Style::Standard, false, kHot, kText, kTextMuted},
      {"standard disabled", Style::Standard, false, kDisabled, kTextMuted, kText},
      {"small standard disabled", Style::SmallStandard, false, kDisabled, kTextMuted, kText},
      {"chip set", Style::Chip, true, 0, kOnAccent, kText},
      {"chip", Style::Chip, false, 0, kText, kOnAccent},
      {"chip disabled", Style::Chip, false, kDisabled, kTextMuted, kText},
      {"tab selected", Style::Tab, true, 0, kOnAccent, kText},
      {"tab", Style::Tab, false, 0, kText, kOnAccent},
      {"mode tab selected", Style::ModeTab, true, 0, kText, kTextMuted},
      {"mode tab hot", Style::ModeTab, false, kHot, kText, kTextMuted},
      {"mode tab", Style::ModeTab, false, 0, kTextMuted, kText},
      {"mode tab disabled and hot", Style::ModeTab, false, kDisabled | kHot, kTextMuted, kText},
      {"dropdown", Style::Dropdown, false, 0, kText, kTextMuted},
      {"dropdown disabled", Style::Dropdown, false, kDisabled, kTextMuted, kText},
      {"microphone", Style::Microphone, true, kHot, kOnAccent, kText},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const bool mic = k.style == Style::Microphone;
    const Button b{.style = k.style,
                   .value = k.value,
                   .state = k.state,
                   .width = 140,
                   .height = mic ? 160U : 48U,
                   .s = 2.0F,
                   .caption = "OK"};
    const Pixmap picture = draw(b);
    // The dropdown's chevrons and the microphone's icon stay out of the region.
    const testdata::PixelRegion caption_box{12, mic ? 104U : 0U, 100, b.height};
    EXPECT_TRUE(shows(picture, k.ink, caption_box));
    EXPECT_FALSE(shows(picture, k.not_ink, caption_box));
  }
}

TEST_F(ToolButton, IconsAreMutedUntilHotAndIgnoreTheCaption) {
  for (const Style style : {Style::Close, Style::Swap, Style::Info}) {
    // Hot alone brings out the text colour. The third state has the hot bit too, but disabled
    // overrides it and the icon stays muted.
    for (const std::uint32_t state : {0U, kHot, kDisabled | kHot}) {
      SCOPED_TRACE(testing::Message() << static_cast<int>(style) << " state " << state);
      const Button b{.style = style, .state = state, .width = 60, .height = 60, .s = 2.0F};
      const Pixmap picture = draw(b);
      const bool hot = state == kHot;
      EXPECT_TRUE(shows(picture, hot ? kText : kTextMuted));
      EXPECT_FALSE(shows(picture, hot ? kTextMuted : kText));
      Button captioned = b;
      captioned.caption = "Close";
      // The pictures must be equal pixel for pixel: a caption handed to an icon button neither
      // shows nor moves the icon.
      EXPECT_EQ(draw(captioned), picture);
    }
  }
}

// The hot state is needed because the circle has no fill of its own otherwise, and the bounds
// would be those of the icon. The diameter is the height, 30, and (60 − 30) / 2 = 15 puts it from
// 15 to 45; right and bottom are one past the last pixel.
TEST_F(ToolButton, ACloseButtonsCircleIsTheShorterSideCentred) {
  const Pixmap picture = draw({.style = Style::Close, .state = kHot, .width = 60, .height = 30});
  const auto circle = testdata::ink_bounds(picture, [](Rgba8 p) { return !near(p, opaque(kSurface), 2); });
  ASSERT_TRUE(circle);
  EXPECT_EQ(*circle, (testdata::PixelRegion{15, 0, 45, 30}));
}

// The diameter is 44 × s. At 1.25 it is 55, an odd number in a picture 100 wide, so the disc runs
// from 22.5 to 77.5 and touches half of the columns at both sides; the bounds are therefore
// rounded outwards, to 22 and 78.
TEST_F(ToolButton, TheMicrophoneDiscIsRound44DipWideAtTheTopMiddle) {
  struct Case {
    float s;
    float diameter;
  };
  for (const Case k : {Case{1.0F, 44.0F}, Case{1.5F, 66.0F}, Case{1.25F, 55.0F}}) {
    SCOPED_TRACE(k.s);
    const Button b{.style = Style::Microphone, .width = 100, .height = 160, .s = k.s, .caption = "Speak"};
    const Pixmap picture = draw(b);
    // Two rows more than the disc needs, so a disc that came out too tall would show in the bounds
    // and not be cut off by the region. The caption band lies further down and must stay out, as
    // it would be taken for part of the disc.
    const testdata::PixelRegion above_band{0, 0, b.width, static_cast<std::uint32_t>(k.diameter) + 2};
    const auto disc = testdata::ink_bounds(
        picture, [](Rgba8 p) { return !near(p, opaque(kSurface), 2); }, above_band);
    ASSERT_TRUE(disc);
    const auto half = k.diameter / 2.0F;
    EXPECT_EQ(*disc, (testdata::PixelRegion{static_cast<std::uint32_t>(std::floor(50.0F - half)), 0,
                                            static_cast<std::uint32_t>(std::ceil(50.0F + half)),
                                            static_cast<std::uint32_t>(k.diameter)}));
  }
}

// The chevron pair's columns, by its muted ink.
std::optional<testdata::PixelRegion> chevrons(const Pixmap& picture) {
  // The strokes are thin and may cover no pixel whole, so partly covered ones must count too: the
  // tolerance is 60 instead of 3. The demand for clearly more red than green keeps the match to
  // the reddish muted ink, as the surface is greener than it is red and the text is grey.
  return testdata::ink_bounds(picture, [](Rgba8 p) { return near(p, opaque(kTextMuted), 60) && p.r > p.g + 40; });
}

TEST_F(ToolButton, DropdownChevronsAndCaptionMirrorRightToLeft) {
  // There is no caption here because letters are not mirrored when the layout is; only the
  // chevrons can be compared pixel by pixel with the picture flipped, column x against 89 − x. The
  // caption's place is checked on its own further down.
  const Button ltr{.style = Style::Dropdown, .width = 90, .height = 30, .s = 1.5F};
  Button rtl = ltr;
  rtl.right_to_left = true;
  const Pixmap left_to_right = draw(ltr);
  const Pixmap right_to_left = draw(rtl);
  for (std::uint32_t y = 0; y < ltr.height; ++y) {
    for (std::uint32_t x = 0; x < ltr.width; ++x) {
      // Anti-aliasing is not quite symmetric; a chevron left in place would be off by far more.
      ASSERT_TRUE(near(right_to_left.pixel(x, y), left_to_right.pixel(ltr.width - 1 - x, y), 8)) << x << "," << y;
    }
  }
  // Centred 10 DIP in from the end, then from the start.
  const auto ltr_chevrons = chevrons(left_to_right);
  const auto rtl_chevrons = chevrons(right_to_left);
  ASSERT_TRUE(ltr_chevrons && rtl_chevrons);
  EXPECT_NEAR((ltr_chevrons->left + ltr_chevrons->right) / 2.0F, 90.0F - 15.0F, 1.0F);
  EXPECT_NEAR((rtl_chevrons->left + rtl_chevrons->right) / 2.0F, 15.0F, 1.0F);

  // The caption starts 6 DIP in, or ends 6 DIP before the end.
  Button captioned_ltr{.style = Style::Dropdown, .width = 140, .height = 48, .s = 2.0F, .caption = "OK"};
  Button captioned_rtl = captioned_ltr;
  captioned_rtl.right_to_left = true;
  // Only the text colour counts, so the muted chevrons at the other end do not widen the bounds.
  const auto dark_ink = [](Rgba8 p) { return near(p, opaque(kText), 3); };
  const auto ltr_text = testdata::ink_bounds(draw(captioned_ltr), dark_ink);
  const auto rtl_text = testdata::ink_bounds(draw(captioned_rtl), dark_ink);
  ASSERT_TRUE(ltr_text && rtl_text);
  // 6 DIP are 12 pixels at scale 2. The ink may start up to 3 pixels later, because a glyph has
  // some space at its side and its edge pixels are too blended to match. The right-to-left bounds
  // allow the same from the other end.
  EXPECT_GE(ltr_text->left, 12U);
  EXPECT_LE(ltr_text->left, 15U);
  EXPECT_LE(rtl_text->right, 140U - 12U);
  EXPECT_GE(rtl_text->right, 140U - 15U);
}

TEST_F(ToolButton, ACaptionWiderThanItsBoxEndsInAnEllipsis) {
  constexpr std::string_view kLong = "Recognise every page of the document";
  struct Case {
    Style style;
    float box_width;  // of a 120-pixel button at scale 1
    float size;
  };
  // The box is the button's 120 pixels less the padding on both sides: 8 each for the primary
  // button and the mode tab, 6 each for the other three. The font size also differs by style, and
  // both decide where the caption is cut.
  const Case cases[] = {{Style::Primary, 104.0F, 12.0F}, {Style::Standard, 108.0F, 12.0F},
                        {Style::SmallStandard, 108.0F, 11.0F}, {Style::ModeTab, 104.0F, 14.0F},
                        {Style::Microphone, 108.0F, 13.0F}};
  for (const Case& k : cases) {
    SCOPED_TRACE(static_cast<int>(k.style));
    // The expected text comes from the same fitting function the label code offers, and a caption
    // already cut to fit must be drawn as it stands. The button given the long text has to match
    // it pixel for pixel; another box width or size inside the button would cut at another letter
    // or draw other glyphs.
    const std::string fitted = layout_label(store_, kLong, k.size, k.box_width);
    // These two make sure the caption really was shortened. If the whole text fitted, the two
    // pictures would be equal without any cutting.
    ASSERT_TRUE(fitted.ends_with(kLabelEllipsis));
    ASSERT_LT(fitted.size(), kLong.size());
    Button b{.style = k.style, .width = 120, .height = k.style == Style::Microphone ? 90U : 28U};
    b.caption = kLong;
    const Pixmap whole = draw(b);
    b.caption = fitted;
    EXPECT_EQ(whole, draw(b));
  }
}

TEST_F(ToolButton, TheWholePictureIsTheSurfaceFirst) {
  // An info button is only its icon: everything away from it keeps the surface, whatever was there.
  Pixmap picture = *Pixmap::create(30, 30);
  // Calls the drawing function directly, since the fixture's draw always begins with a new
  // picture. Every pixel first gets a colour far from the surface, so any that the button leaves
  // alone would still show it.
  for (auto& word : picture.words()) word = 0xFF0000FFU;
  draw_tool_icon(picture, Style::Info, false, "", 0, 1.0F, kSurface, role_colors(), store_, false);
  // The first and the last pixel of the picture, both well away from the icon in the middle, so a
  // fill that stopped short at either end is noticed.
  EXPECT_TRUE(near(picture.pixel(0, 0), opaque(kSurface), 1));
  EXPECT_TRUE(near(picture.pixel(29, 29), opaque(kSurface), 1));
}

}  // namespace
}  // namespace tavn
