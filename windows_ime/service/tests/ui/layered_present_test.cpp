// SPDX-License-Identifier: Apache-2.0
#include "ui/layered_present.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/window_system/window_geometry.h"
#include "platform/window_system/window_objects.h"

namespace tavn {
namespace {

// Opaque red, half-covering green, nothing; opaque blue, a faint white, opaque black: premultiplied,
// and no two alike, so a pixel out of place shows.
const std::vector<std::uint32_t> kThreeByTwo = {0xFFFF0000U, 0x80008000U, 0x00000000U,
                                                0xFF0000FFU, 0x20202020U, 0xFF000000U};

Pixmap three_by_two() {
  // The copy needs words() to hold at least six words in row order, which a 3 by 2 picture
  // provides.
  Pixmap picture = *Pixmap::create(3, 2);
  std::copy(kThreeByTwo.begin(), kThreeByTwo.end(), picture.words().begin());
  return picture;
}

class LayeredPresentTest : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so the class is registered before a test's
  // first window and removed again after its last.
  LayeredPresentTest() { (void)register_class(WindowClass{"LayeredPresentTest", {}, 0}); }
  ~LayeredPresentTest() override {
    // Windows go before their class: on Windows a class cannot be unregistered while one of its
    // windows still exists.
    for (const WindowHandle window : made_) (void)destroy_window(window);
    (void)unregister_class("LayeredPresentTest");
    // A failure scripted by a test that stopped early would otherwise be left over for the next
    // test.
    clear_scripted_failures();
  }

  WindowHandle make(std::uint32_t ex_style, std::int32_t width = 1, std::int32_t height = 1) {
    CreateWindowParams params;
    params.class_name = "LayeredPresentTest";
    params.style = kWsPopup;
    params.ex_style = ex_style;
    params.width = width;
    params.height = height;
    const auto made = create_window_ex(params);
    // A failed creation is reported without stopping, because ASSERT macros cannot be used in a
    // function that returns a value. An empty handle is then recorded and returned.
    EXPECT_TRUE(made);
    made_.push_back(made.value_or(WindowHandle{}));
    return made_.back();
  }
  // The layered style is what a present needs: the same call on a window made with style 0 is
  // refused with kErrorInvalidParameter.
  WindowHandle layered() { return make(kWsExLayered | kWsExNoActivate); }

 private:
  std::vector<WindowHandle> made_;
};

TEST_F(LayeredPresentTest, TheLayerShowsThePicturesPixelsAtThePositionWithTheConstantAlpha) {
  // Each alpha gets its own window, so the frame count below is 1 both times. 96 shows that the
  // value is passed on and not fixed at opaque.
  for (const std::uint8_t alpha : {std::uint8_t{255}, std::uint8_t{96}}) {
    SCOPED_TRACE(alpha);
    const WindowHandle window = layered();
    // The negative x checks that positions stay signed. The window starts at 1 by 1, so the
    // rectangle expected at the end, right -40 + 3 = -37 and bottom 700 + 2 = 702, can only come
    // from the picture.
    ASSERT_EQ(present_layered(window, three_by_two(), -40, 700, alpha), kSOk);
    const auto frame = window_frame(window);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->image.width, 3U);
    EXPECT_EQ(frame->image.height, 2U);
    // Premultiplied RGBA as the painter left it: the layer keeps the picture's own words.
    EXPECT_EQ(frame->image.words, kThreeByTwo);
    EXPECT_EQ(frame->position, (WindowPoint{-40, 700}));
    EXPECT_EQ(frame->alpha, alpha);
    EXPECT_EQ(frame->frames, 1U);
    // The window takes the picture's size.
    EXPECT_EQ(get_window_rect(window), (WindowRect{-40, 700, -37, 702}));
  }
}

TEST_F(LayeredPresentTest, AShortBufferIsCopiedAsFarAsItGoesAndTheRestStaysTransparent) {
  const WindowHandle window = layered();
  // Four words for six pixels fill the first row and one pixel of the second. The last two pixels
  // must come out as 0.
  const std::vector<std::uint32_t> four(kThreeByTwo.begin(), kThreeByTwo.begin() + 4);
  ASSERT_EQ(present_layered(window, 3, 2, four, 10, 20, 255), kSOk);
  const auto frame = window_frame(window);
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->image.words,
            (std::vector<std::uint32_t>{0xFFFF0000U, 0x80008000U, 0x00000000U, 0xFF0000FFU, 0U, 0U}));
  EXPECT_EQ(frame->position, (WindowPoint{10, 20}));
}

TEST_F(LayeredPresentTest, AFailingPresentReportsTheSystemsErrorAndLeavesTheLastPicture) {
  struct Case {
    std::uint32_t code;
    HResult expected;
  };
  // A Win32 code becomes 0x80070000 plus the code: 8 gives 0x80070008 and 87 (0x57) gives
  // 0x80070057. Code 0 would translate to success, so a failure without a code has a result of its
  // own.
  const Case cases[] = {
      {kErrorNotEnoughMemory, static_cast<HResult>(0x80070008U)},
      {kErrorInvalidParameter, static_cast<HResult>(0x80070057U)},
      {0, kPresentFailedWithoutCode},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    const WindowHandle window = layered();
    // This present succeeds and gives the failing one a picture to leave in place, so the failure
    // is scripted only after it.
    ASSERT_EQ(present_layered(window, three_by_two(), 5, 6, 255), kSOk);
    script_call_failure(FailingCall::UpdateLayeredWindow, c.code);
    // Size, position and alpha all differ from the first present, so a partly applied update would
    // show in at least one check.
    Pixmap other = *Pixmap::create(4, 4);
    EXPECT_EQ(present_layered(window, other, 50, 60, 128), c.expected);
    const auto frame = window_frame(window);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->image.words, kThreeByTwo);
    EXPECT_EQ(frame->position, (WindowPoint{5, 6}));
    EXPECT_EQ(frame->alpha, 255);
    EXPECT_EQ(frame->frames, 1U);
  }
  EXPECT_NE(kPresentFailedWithoutCode, kSOk);
  // A window that is not layered is the system's refusal, with its code.
  EXPECT_EQ(present_layered(make(0), three_by_two(), 0, 0, 255), hresult_from_win32(kErrorInvalidParameter));
}

TEST_F(LayeredPresentTest, BlitCopiesThePictureOneToOneWithoutBlendingIntoAPlainWindow) {
  // A 3 by 2 picture at (2, 1) in a 6 by 4 client area leaves white on all four sides, so a
  // shifted or stretched copy would show.
  const WindowHandle window = make(0, 6, 4);
  const DeviceContext dc = get_dc(window);
  // The client area first filled with opaque white, which a blend would show through.
  const std::vector<std::uint32_t> white(6 * 4, 0xFFFFFFFFU);
  ASSERT_TRUE(stretch_di_bits(dc, WindowRect{0, 0, 6, 4}, 6, 4, white));
  // Columns 2 to 4 of rows 1 and 2 are replaced word for word. The fully transparent k[2] must
  // land as 0; a blend would leave white there.
  blit_pixmap_to_dc(dc, three_by_two(), 2, 1);
  release_dc(window, dc);

  const auto frame = window_frame(window);
  ASSERT_TRUE(frame);
  ASSERT_EQ(frame->image.width, 6U);
  ASSERT_EQ(frame->image.height, 4U);
  const std::uint32_t W = 0xFFFFFFFFU;
  const auto& k = kThreeByTwo;
  EXPECT_EQ(frame->image.words, (std::vector<std::uint32_t>{
                                    W, W, W, W, W, W,                //
                                    W, W, k[0], k[1], k[2], W,       //
                                    W, W, k[3], k[4], k[5], W,       //
                                    W, W, W, W, W, W,                //
                                }));
}

TEST(HResultText, EightUpperCaseHexDigits) {
  // A failure code has its top bit set and must still print as eight hex digits, not as a negative
  // number. Zero keeps its leading zeros.
  EXPECT_EQ(hresult_text(static_cast<HResult>(0x80070008U)), "0x80070008");
  EXPECT_EQ(hresult_text(kSOk), "0x00000000");
  EXPECT_EQ(hresult_text(kEInvalidArg), "0x80070057");
}

}  // namespace
}  // namespace tavn
