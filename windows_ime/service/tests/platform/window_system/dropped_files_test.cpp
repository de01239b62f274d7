// SPDX-License-Identifier: Apache-2.0
// What a drag brings onto a window: the data object's formats, the drop handle's queries, the
// WM_DROPFILES post for a window that takes files, and the drag steps reaching the registered
// target.
#include "platform/window_system/dropped_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "window_test_support.h"

namespace tavn {
namespace {

// Presence decides, not content: the "both" case holds an empty list and an empty text, and each
// format is still answered with success.
TEST(DroppedFiles, TheDataObjectAnswersOnlyForTheFormatsItCarries) {
  const struct {
    const char* what;
    DragDataObject data;
    HResult files, text;
  } cases[] = {
      {"files", {std::vector<std::string>{"/a"}, std::nullopt}, kSOk, kDvEFormatEtc},
      {"text", {std::nullopt, u"t"}, kDvEFormatEtc, kSOk},
      {"both", {std::vector<std::string>{}, u""}, kSOk, kSOk},
      {"nothing", {}, kDvEFormatEtc, kDvEFormatEtc},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.data.query_get_data(kCfHdrop), c.files) << c.what;
    EXPECT_EQ(c.data.query_get_data(kCfUnicodeText), c.text) << c.what;
    // A format that is neither of the two is refused even when files and text are both there.
    EXPECT_EQ(c.data.query_get_data(1), kDvEFormatEtc) << c.what;
  }
}

// GetData hands the files in a medium of their own, freed by its release; a text-only drag or a
// failing source gives no medium.
TEST(DroppedFiles, GetDataGivesAMediumOfTheFilesUntilItIsReleased) {
  // Handles are counted against this starting number, so any left open earlier in the process do
  // not matter.
  const std::size_t open_before = open_drop_handles();
  const DragDataObject data{std::vector<std::string>{"/a/1.png", "/b/2.pdf"}, std::nullopt};
  std::expected<DropMedium, HResult> medium = data.get_data(kCfHdrop);
  ASSERT_TRUE(medium.has_value());
  // The index 0xFFFFFFFF asks for the number of files instead of a path.
  EXPECT_EQ(drag_query_file(medium->hdrop, 0xFFFFFFFFU, nullptr, 0), 2U);
  EXPECT_EQ(open_drop_handles(), open_before + 1);
  release_stg_medium(*medium);
  // Releasing also zeroes the field, so the medium no longer names a freed handle.
  EXPECT_EQ(medium->hdrop, 0U);
  EXPECT_EQ(open_drop_handles(), open_before);

  // A copy, so the original stays usable for the checks below. The set failure wins although the
  // copy still carries its files.
  DragDataObject failing = data;
  failing.get_data_failure = static_cast<HResult>(0x80004005U);
  EXPECT_EQ(failing.get_data(kCfHdrop).error(), static_cast<HResult>(0x80004005U));
  EXPECT_EQ(DragDataObject{}.get_data(kCfHdrop).error(), kDvEFormatEtc);
  EXPECT_EQ(data.get_data(kCfUnicodeText).error(), kDvEFormatEtc);
  // None of the refused requests left a handle open.
  EXPECT_EQ(open_drop_handles(), open_before);
}

TEST(DroppedFiles, TheHandleAnswersCountLengthBytesAndPointUntilFinished) {
  const std::size_t open_before = open_drop_handles();
  const DropHandle drop = create_drop_handle({"/a/\xe6\x96\x87.png", "/b"}, {7, 9}, false);
  EXPECT_EQ(open_drop_handles(), open_before + 1);
  EXPECT_EQ(drag_query_file(drop, 0xFFFFFFFFU, nullptr, 0), 2U);
  // A length in bytes without the NUL: 3 for "/a/", 3 for the one UTF-8 character and 4 for
  // ".png".
  EXPECT_EQ(drag_query_file(drop, 0, nullptr, 0), 10U);
  // One byte more than the path and filled with x, so the closing NUL can be seen to be written.
  std::string buffer(11, 'x');
  EXPECT_EQ(drag_query_file(drop, 0, buffer.data(), 11), 10U);
  EXPECT_EQ(buffer, std::string("/a/\xe6\x96\x87.png") + '\0');
  char small[4] = {'x', 'x', 'x', 'x'};
  // Room for two bytes holds one character and the NUL, so "/b" is cut to "/" and the answer
  // counts 1.
  EXPECT_EQ(drag_query_file(drop, 1, small, 2), 1U);  // cut to the buffer, NUL kept
  EXPECT_EQ(std::string(small, 2), std::string("/\0", 2));
  // Two files have the indexes 0 and 1, so 2 is past the end and answers 0.
  EXPECT_EQ(drag_query_file(drop, 2, nullptr, 0), 0U);
  WindowPoint point;
  // The answer tells whether the point lay in the client area, not whether the call worked: it is
  // false here and the point is still filled in.
  EXPECT_FALSE(drag_query_point(drop, &point));
  EXPECT_EQ(point, (WindowPoint{7, 9}));
  drag_finish(drop);
  EXPECT_EQ(open_drop_handles(), open_before);
  // A finished handle counts no files.
  EXPECT_EQ(drag_query_file(drop, 0xFFFFFFFFU, nullptr, 0), 0U);
}

TEST(DroppedFiles, OnlyAWindowThatTakesFilesGetsTheMessage) {
  testdata::RecordingClass windows{"DroppedFilesTestWindow"};
  const WindowHandle window = windows.make(0, 0, 50, 50);
  const std::size_t open_before = open_drop_handles();
  // Refused before the window accepts files, and the next check shows that no drop handle is left
  // behind.
  EXPECT_FALSE(drop_files_on_window(window, {"/a.png"}, {1, 1}, true));
  EXPECT_EQ(open_drop_handles(), open_before);
  drag_accept_files(window, true);
  ASSERT_TRUE(drop_files_on_window(window, {"/a.png"}, {1, 1}, true));
  WindowMessage message;
  // The message is posted, so it has to be taken from the queue.
  ASSERT_TRUE(peek_message(message, true));
  EXPECT_EQ(message.message, kWmDropFiles);
  EXPECT_EQ(drag_query_file(message.wparam, 0xFFFFFFFFU, nullptr, 0), 1U);
  // The drop handle travels in wparam and belongs to the receiver, who must finish it.
  drag_finish(message.wparam);
}

// Records what drag_enter was given. The other drag steps keep the base class's answers, which the
// test relies on for over().
class EnteringTarget final : public DropTarget {
 public:
  // The counts are bookkeeping only. The target lives on the test's stack, so reaching zero
  // deletes nothing.
  std::uint32_t add_ref() override { return ++references; }
  std::uint32_t release() override { return --references; }
  HResult drag_enter(const DragDataObject* data, std::uint32_t keys, WindowPoint screen, std::uint32_t* effect) override {
    // The data object is questioned during the call and its pointer is not kept.
    entered_with_files = data != nullptr && data->query_get_data(kCfHdrop) == kSOk;
    key_state = keys;
    point = screen;
    *effect = 1;
    return kSOk;
  }
  std::uint32_t references = 1;
  bool entered_with_files = false;
  std::uint32_t key_state = 0;
  WindowPoint point;
};

TEST(DroppedFiles, TheDragStepsReachTheRegisteredTarget) {
  testdata::RecordingClass windows{"DragStepsTestWindow"};
  const WindowHandle window = windows.make(0, 0, 50, 50);
  // Any non-negative code is a success, including the one for a thread that was already
  // initialized.
  ASSERT_GE(ole_initialize(), 0);
  EnteringTarget target;
  const DragSteps steps{window};
  std::uint32_t effect = 1;
  // Before registration there is no target to reach, and the step says so.
  EXPECT_EQ(steps.enter(nullptr, 0, {}, &effect), kDragDropENotRegistered);
  ASSERT_EQ(register_drag_drop(window, &target), kSOk);
  const DragDataObject data{std::vector<std::string>{"/a"}, std::nullopt};
  // Zeroed so that the 1 checked below can only come from the target.
  effect = 0;
  EXPECT_EQ(steps.enter(&data, 8, {3, 4}, &effect), kSOk);
  EXPECT_TRUE(target.entered_with_files);
  EXPECT_EQ(target.key_state, 8U);
  EXPECT_EQ(target.point, (WindowPoint{3, 4}));
  EXPECT_EQ(effect, 1U);
  // Set to 1 so that the 0 afterwards shows the step wrote it.
  effect = 1;
  EXPECT_EQ(steps.over(0, {}, &effect), kSOk);
  EXPECT_EQ(effect, 0U) << "a target that takes nothing answers no effect";
  // Revoked while the target is still alive, since the registration was given the address of a
  // local object.
  EXPECT_EQ(revoke_drag_drop(window), kSOk);
  ole_uninitialize();
}

}  // namespace
}  // namespace tavn
