// SPDX-License-Identifier: Apache-2.0
#include "platform/window_system/window_painting.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "platform/window_system/frame_png.h"
#include "platform/window_system/frames_folder.h"
#include "window_test_support.h"

namespace tavn {
namespace {

using testdata::RecordingClass;

// Opaque red, half-transparent green, nothing, opaque white; premultiplied.
const std::vector<std::uint32_t> kTwoByTwo = {0xFFFF0000U, 0x80008000U, 0x00000000U, 0xFFFFFFFFU};

// A path that can't be opened gives an empty vector, so the comparison with the expected PNG fails
// instead of throwing.
std::vector<std::uint8_t> file_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The process id keeps two test runs at once out of each other's folder, and leftovers under the
// same name are removed. The folder itself is not created: the PNG test makes it, while the
// recording tests leave that to the recorder.
std::filesystem::path fresh_folder(const std::string& name) {
  const auto path = std::filesystem::temp_directory_path() / ("tavn-window-painting-" + name + "-" +
                                                              std::to_string(::getpid()));
  std::filesystem::remove_all(path);
  return path;
}

TEST(LayeredPresent, KeepsACopyOfThePictureWithItsAlphaAndPositionAndCountsFrames) {
  RecordingClass windows("PresentTest");
  const WindowHandle plain = windows.make(0, 0, 10, 10, kWsPopup);
  // The plain popup lacks the layered style, so a well-formed present to it is refused.
  EXPECT_FALSE(update_layered_window(plain, WindowPoint{0, 0}, 2, 2, kTwoByTwo, 255));
  const WindowHandle layered = windows.make(0, 0, 1, 1, kWsPopup, kWsExLayered | kWsExNoActivate);
  std::vector<std::uint32_t> pixels = kTwoByTwo;
  ASSERT_TRUE(update_layered_window(layered, WindowPoint{300, 400}, 2, 2, pixels, 200));
  pixels[0] = 0;  // the caller's buffer is its own again
  // Reading the frame after the caller's first word was zeroed shows that the window holds its own
  // pixels and not a view of the vector.
  const auto frame = window_frame(layered);
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->image.words, kTwoByTwo);
  EXPECT_EQ(frame->position, (WindowPoint{300, 400}));
  EXPECT_EQ(frame->alpha, 200);
  EXPECT_EQ(frame->frames, 1U);
  // The present moves and resizes the window as well: it was made 1x1 at the origin, and a 2x2
  // picture at 300,400 gives right 302 and bottom 402.
  EXPECT_EQ(get_window_rect(layered), (WindowRect{300, 400, 302, 402}));
  ASSERT_TRUE(set_layered_window_attributes(layered, 90));
  EXPECT_EQ(window_frame(layered)->alpha, 90);
  // A picture whose size does not match its pixels is refused and the last one stays.
  EXPECT_FALSE(update_layered_window(layered, std::nullopt, 3, 2, kTwoByTwo, 255));
  // 3x2 needs six words and only four were passed. The count is still 1, so neither the refused
  // present nor the alpha change before it counted as a frame.
  EXPECT_EQ(window_frame_count(layered), 1U);

  const auto path = fresh_folder("png");
  std::filesystem::create_directories(path);
  ASSERT_TRUE(write_window_frame_png(layered, (path / "frame.png").string()));
  // The expected file is encoded from the pixels alone, so the window's alpha of 90 must not be
  // worked into the saved picture.
  const auto expected = encode_window_image_png(WindowImage{2, 2, kTwoByTwo});
  ASSERT_TRUE(expected);
  EXPECT_EQ(file_bytes(path / "frame.png"), *expected);
  std::filesystem::remove_all(path);
}

TEST(LayeredPresent, TheFramesFolderGetsEveryPresentNumberedWithItsIndexLine) {
  const auto folder = fresh_folder("frames");
  // The setting belongs to no window, so each test that turns it on also turns it off before it
  // reads the results. Otherwise presents of later tests would land in this folder.
  set_ui_frames_dir(folder.string());
  RecordingClass windows("TavnCandidateWindow");
  const WindowHandle window = windows.make(0, 0, 1, 1, kWsPopup | kWsVisible, kWsExLayered | kWsExNoActivate);
  ASSERT_TRUE(update_layered_window(window, WindowPoint{10, 20}, 2, 2, kTwoByTwo, 255));
  ASSERT_TRUE(update_layered_window(window, WindowPoint{11, 20}, 2, 2, kTwoByTwo, 128));
  set_ui_frames_dir(std::nullopt);
  // The numbers run over the whole process, so 000001 holds only while no earlier present was
  // recorded. The present of the first test, made with no folder set, must not use up a number.
  EXPECT_TRUE(std::filesystem::exists(folder / "000001-TavnCandidateWindow.png"));
  EXPECT_TRUE(std::filesystem::exists(folder / "000002-TavnCandidateWindow.png"));
  std::ifstream index(folder / "frames.tsv");
  const std::string text{std::istreambuf_iterator<char>(index), std::istreambuf_iterator<char>()};
  // After the number and the class name come position, size and alpha. The second line differs
  // just in what the second present changed: x from 10 to 11 and alpha from 255 to 128.
  EXPECT_EQ(text,
            "000001\tTavnCandidateWindow\t10\t20\t2\t2\t255\t1\n"
            "000002\tTavnCandidateWindow\t11\t20\t2\t2\t128\t1\n");
  struct stat info {};
  ASSERT_EQ(::stat(folder.c_str(), &info), 0);
  // The mask drops the file type bits and leaves the permissions: the owner alone may enter the
  // folder with the pictures.
  EXPECT_EQ(info.st_mode & 0777, 0700U);
  std::filesystem::remove_all(folder);
}

// Right after the numbered presents above, whose numbers start the process's recorder.
TEST(PlainPresent, ADibSetOntoAWindowsContextReachesTheFramesFolderAtTheClientOrigin) {
  const auto folder = fresh_folder("dib-frames");
  set_ui_frames_dir(folder.string());
  RecordingClass windows("TavnSettingsFrameTest");
  const WindowHandle window = windows.make(40, 30, 2, 1, kWsPopup | kWsVisible, kWsExNoActivate);
  // A 32-bit DIB stores its bytes as blue, green, red and a fourth byte, so 00 00 FF FF reads as
  // the word 0xFFFF0000, red. The header's negative height means that the top row comes first.
  const std::uint8_t red_then_blue[] = {0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0xFF};
  const BitmapInfoHeader header = rgb32_header(2, -1);
  const PaintStruct paint = begin_paint(window);
  // The result is the number of scan lines set, here the picture's single row.
  EXPECT_EQ(set_di_bits_to_device(paint.dc, {0, 0}, 2, 1, {0, 0}, 0, 1, red_then_blue, &header, kDibRgbColors), 1);
  end_paint(window, paint);
  set_ui_frames_dir(std::nullopt);
  std::vector<std::string> pictures;
  // The number in the file name depends on what was recorded earlier in the process, so the
  // picture is found by its class name. The folder also holds frames.tsv, which the suffix leaves
  // out.
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.ends_with("-TavnSettingsFrameTest.png")) pictures.push_back(name);
  }
  // One paint must give exactly one picture. The assertion also guards the front() below against
  // an empty list.
  ASSERT_EQ(pictures.size(), 1U);
  EXPECT_EQ(file_bytes(folder / pictures.front()), *encode_window_image_png(WindowImage{2, 1, {0xFFFF0000U, 0xFF0000FFU}}));
  std::ifstream index(folder / "frames.tsv");
  const std::string text{std::istreambuf_iterator<char>(index), std::istreambuf_iterator<char>()};
  // The popup has no border, so its client origin is the window's own position, 40,30. Comparing
  // the end of the text leaves the running number open.
  EXPECT_TRUE(text.ends_with("\tTavnSettingsFrameTest\t40\t30\t2\t1\t255\t1\n")) << text;
  std::filesystem::remove_all(folder);
}

TEST(WindowPaint, InvalidatingGivesOnePaintWhoseContextKeepsTheClientImage) {
  RecordingClass windows("PaintTest");
  const WindowHandle window = windows.make(0, 0, 4, 2, kWsPopup | kWsVisible, kWsExNoActivate);
  // Messages other than these two return nullopt and so go on to the default procedure.
  windows.answer([](WindowHandle w, std::uint32_t m, std::uintptr_t wp, std::intptr_t) -> std::optional<std::intptr_t> {
    if (m == kWmPaint) {
      const PaintStruct paint = begin_paint(w);
      // The source is one pixel wide and two high. Stretched to 4x2, each row repeats its pixel
      // four times, which gives the eight blue words expected below.
      const std::vector<std::uint32_t> blue(2, 0xFF0000FFU);
      EXPECT_TRUE(stretch_di_bits(paint.dc, {0, 0, 4, 2}, 1, 2, blue));  // stretched across
      end_paint(w, paint);
      return 0;
    }
    if (m == kWmPrintClient) {
      // WM_PRINTCLIENT carries the device context to draw into in wparam. Green here against blue
      // in WM_PAINT tells the two paths apart.
      WindowImage* image = device_context_image(DeviceContext{static_cast<std::uint64_t>(wp)});
      if (image != nullptr) image->words.assign(image->words.size(), 0xFF00FF00U);
      return 0;
    }
    return std::nullopt;
  });
  (void)process_queued_messages();  // the paint of the window shown
  windows.log().clear();
  // The two rectangles don't touch, yet both must be served by a single WM_PAINT, since invalid
  // areas add up until the window paints.
  ASSERT_TRUE(invalidate_rect(window, WindowRect{0, 0, 1, 1}, false));
  ASSERT_TRUE(invalidate_rect(window, WindowRect{2, 1, 3, 2}, false));
  EXPECT_EQ(process_queued_messages(), 1U);
  EXPECT_EQ(windows.count(window, kWmPaint), 1U);
  const auto frame = window_frame(window);
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->image.words, std::vector<std::uint32_t>(8, 0xFF0000FFU));
  // The begin_paint and end_paint pair has validated the window. Without that, WM_PAINT would be
  // made again on each pass.
  EXPECT_EQ(process_queued_messages(), 0U);

  const auto printed = print_client(window);
  ASSERT_TRUE(printed);
  EXPECT_EQ(printed->words, std::vector<std::uint32_t>(8, 0xFF00FF00U));
}

TEST(ScreenCapture, ShowsTheVisibleLayeredWindowsOverTheDesktop) {
  RecordingClass windows("CaptureWindowTest");
  const WindowHandle window = windows.make(0, 0, 1, 1, kWsPopup, kWsExLayered | kWsExNoActivate);
  const std::vector<std::uint32_t> white(4, 0xFFFFFFFFU);
  // The picture covers x and y from 1 to 2. In the 4x4 capture a word's index is y * 4 + x, so 5
  // is its top-left pixel, 10 its bottom-right, and 0 and 15 are desktop corners outside it.
  ASSERT_TRUE(update_layered_window(window, WindowPoint{1, 1}, 2, 2, white, 255));
  const WindowRect area{0, 0, 4, 4};
  // Hidden, the window is not on the screen.
  EXPECT_EQ(capture_screen(area).words[5], 0xFF3A6EA5U);
  (void)show_window(window, kSwShowNa);
  const WindowImage shown = capture_screen(area);
  ASSERT_EQ(shown.width, 4U);
  EXPECT_EQ(shown.words[0], 0xFF3A6EA5U);
  EXPECT_EQ(shown.words[5], 0xFFFFFFFFU);
  EXPECT_EQ(shown.words[10], 0xFFFFFFFFU);
  EXPECT_EQ(shown.words[15], 0xFF3A6EA5U);
  // Beyond the one 1920x1080 monitor the screen is black.
  EXPECT_EQ(capture_screen(WindowRect{1918, 0, 1922, 1}).words, (std::vector<std::uint32_t>{
                                                                    0xFF3A6EA5U, 0xFF3A6EA5U, 0xFF000000U, 0xFF000000U}));
}

TEST(WindowPaint, FillRectAndFrameRectDrawOpaqueColoursClippedToThePicture) {
  RecordingClass windows("FillRectTest");
  const WindowHandle window = windows.make(0, 0, 6, 5);
  const DeviceContext dc = get_dc(window);
  // The rectangle reaches past all four sides, so the call must clip it and fill the 6x5 picture
  // completely.
  ASSERT_TRUE(fill_rect(dc, WindowRect{-2, -2, 10, 10}, rgb(1, 2, 3)));
  // Right and bottom are exclusive: columns 1 to 4 and rows 1 to 3 are filled. The frame drawn
  // next over the same rectangle is one pixel thick and leaves just columns 2 and 3 of row 2 in
  // the fill colour.
  ASSERT_TRUE(fill_rect(dc, WindowRect{1, 1, 5, 4}, rgb(200, 100, 50)));
  ASSERT_TRUE(frame_rect(dc, WindowRect{1, 1, 5, 4}, rgb(224, 225, 226)));
  // Just the left edge at x 4 and the top edge at y 3 fall inside: two pixels in row 3 and one in
  // row 4.
  ASSERT_TRUE(frame_rect(dc, WindowRect{4, 3, 9, 9}, rgb(7, 8, 9)));   // its right and bottom off the picture
  ASSERT_TRUE(frame_rect(dc, WindowRect{2, 2, 2, 4}, rgb(9, 9, 9)));   // empty: nothing
  // The image is copied while the context is still held, because the pointer belongs to the
  // context released on the next line.
  const WindowImage image = *device_context_image(dc);
  release_dc(window, dc);
  // b: background, f: the fill, e: the first frame's edge, o: the second frame's.
  const std::vector<std::string> expected = {"bbbbbb", "beeeeb", "beffeb", "beeeoo", "bbbbob"};
  // rgb() keeps red in the low byte while picture words keep it above green and blue, so rgb(200,
  // 100, 50) ends up as 0xFFC86432 with full alpha.
  const std::map<char, std::uint32_t> legend = {
      {'b', 0xFF010203U}, {'f', 0xFFC86432U}, {'e', 0xFFE0E1E2U}, {'o', 0xFF070809U}};
  for (std::uint32_t y = 0; y < 5; ++y) {
    for (std::uint32_t x = 0; x < 6; ++x) {
      EXPECT_EQ(image.words[y * 6 + x], legend.at(expected[y][x])) << x << "," << y;
    }
  }
  EXPECT_FALSE(fill_rect(DeviceContext{}, WindowRect{0, 0, 1, 1}, 0));
  EXPECT_FALSE(frame_rect(DeviceContext{}, WindowRect{0, 0, 1, 1}, 0));
}

}  // namespace
}  // namespace tavn
