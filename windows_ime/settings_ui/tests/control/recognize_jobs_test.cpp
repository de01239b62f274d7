// SPDX-License-Identifier: Apache-2.0
// The translate page's recognition jobs: what each hands recognize_png, the thumbnail on the
// event, and the generation every event carries, whatever became of the picture.
#include "control/recognize_jobs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "answering_route.h"
#include "dirs/client_temp_files.h"
#include "fake_api_fixture.h"
#include "image_writer/image_writer.h"
#include "scripted_screen.h"
#include "temp_dir/temp_dir.h"

namespace tavn::settings_control {
namespace {

namespace fs = std::filesystem;
using testing::AnsweringRoute;
using testing::ScriptedScreen;

// Not zero, so an event whose generation was left at zero fails the comparisons.
constexpr std::uint64_t kGeneration = 41;

Response recognised(std::string text) {
  return response::ControlResult{true, "", std::nullopt, std::move(text), "local", ""};
}
Response refused(std::string message) {
  return response::ControlResult{false, std::move(message), std::nullopt, std::nullopt, "", ""};
}

// The reference points into the event, so the event must outlive its use. An event with another
// kind of payload makes std::get throw, which fails the test.
const job_event::RecognizedText& recognized_of(const JobEvent& event) {
  return std::get<job_event::RecognizedText>(event.payload);
}

// The bytes of every OcrFile the service was asked to read, read while it was asked.
class ReadingService {
 public:
  // The handler captures this, so the object has to stay where it was built. The reply is captured
  // by value and copied out on every call, so repeated requests get the same answer.
  explicit ReadingService(Response reply)
      : route_([this, reply = std::move(reply)](const ControlAction& action) -> settings_link::ControlOutcome {
          const auto* ocr = std::get_if<control_action::OcrFile>(&action);
          if (ocr == nullptr) return refused("unexpected");
          // Read while the request is being answered, since recognize_png removes its exchange
          // file before it returns.
          const std::string text = testdata::read_file(ocr->path);
          files.push_back(OcrRead{fs::path(ocr->path).filename().string(), {text.begin(), text.end()}, ocr->lang});
          return reply;
        }) {}

  struct OcrRead {
    std::string name;
    std::vector<std::uint8_t> bytes;
    std::string lang;
  };
  // One entry for each OcrFile request, in the order they came, so an empty list means no picture
  // was handed over. Other actions are refused without being recorded here.
  std::vector<OcrRead> files;

 private:
  // Declared after files, so it is built last and destroyed first: the handler appends to files,
  // which must exist for as long as the route can call it.
  AnsweringRoute route_;
};

class RecognizeJobsTest : public testing::FakeApiTest {
 protected:
  RecognizeJobsTest() : FakeApiTest({.settings_naming_api = true}) {}
  // Empty bytes give an existing file of length zero, which is a different case from a path where
  // no file was written.
  fs::path write_picture(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
    const fs::path path = dir_ / name;
    testdata::write_file(path, std::string(bytes.begin(), bytes.end()));
    return path;
  }
};

TEST_F(RecognizeJobsTest, AnErrorTextIsTheMessageOfAnEventCarryingNothingElse) {
  ReadingService service(recognised("unused"));
  // The last argument is either the picture's bytes or the text saying why there are none. Given
  // the text, the job asks for no recognition, which the empty list of files confirms.
  const JobEvent event = ocr_image_event(api().base_url(), "zh", kGeneration, std::unexpected(std::string("读不了")));
  EXPECT_EQ(event.message, "读不了");
  EXPECT_EQ(recognized_of(event).text, "");
  EXPECT_EQ(recognized_of(event).label, "");
  EXPECT_EQ(recognized_of(event).generation, kGeneration);
  EXPECT_EQ(recognized_of(event).preview, nullptr);
  EXPECT_TRUE(service.files.empty());
}

// The thumbnail is made before the recognition and stays on the event when the recognition fails.
TEST_F(RecognizeJobsTest, ThePicturesThumbnailComesWithTheTextOrWithTheFailure) {
  // Larger than the thumbnail limit on purpose: 4000 is brought to 320, a factor of 12.5, so 1000
  // becomes 80. The sizes checked below therefore show a reduced picture.
  const std::vector<std::uint8_t> png = testdata::png_file(testdata::solid_image(4000, 1000, 10, 200, 30));
  struct Case {
    const char* what;
    Response reply;
    std::string message, text, label;
  };
  const Case cases[] = {
      {"recognised", recognised("你好"), "", "你好", "local"},
      {"refused", refused("识别失败"), "识别失败", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new service for each case, so that the count of files starts from zero again.
    ReadingService service(c.reply);
    const JobEvent event = ocr_image_event(api().base_url(), "zh", kGeneration, std::span<const std::uint8_t>(png));
    EXPECT_EQ(event.message, c.message);
    EXPECT_EQ(recognized_of(event).text, c.text);
    EXPECT_EQ(recognized_of(event).label, c.label);
    EXPECT_EQ(recognized_of(event).generation, kGeneration);
    ASSERT_NE(recognized_of(event).preview, nullptr);
    EXPECT_EQ(recognized_of(event).preview->width(), 320U);
    EXPECT_EQ(recognized_of(event).preview->height(), 80U);
    ASSERT_EQ(service.files.size(), 1U);
    // The service reads the full picture; the reduction to 320 × 80 is for the event alone.
    EXPECT_EQ(service.files[0].bytes, png);
  }
}

// A BMP or JPEG goes as it is, under an ocr-….png name; the code goes unchanged.
TEST_F(RecognizeJobsTest, AnImageFileReachesTheServiceWithItsBytesUnconverted) {
  const testdata::RgbaImage image = testdata::solid_image(30, 20, 200, 10, 10);
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
  };
  // Neither format is PNG, so converting the picture before sending it would change the bytes
  // compared below.
  const Case cases[] = {{"picked.bmp", testdata::bmp_file(image)}, {"picked.jpg", testdata::jpeg_file(image)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReadingService service(recognised("text"));
    const JobEvent event = image_file_ocr_job(api().base_url(), "mvf", write_picture(c.name, c.bytes), kGeneration);
    EXPECT_EQ(event.message, "");
    EXPECT_EQ(recognized_of(event).text, "text");
    ASSERT_EQ(service.files.size(), 1U);
    EXPECT_EQ(service.files[0].bytes, c.bytes);
    EXPECT_EQ(service.files[0].lang, "mvf");
    EXPECT_TRUE(service.files[0].name.starts_with("ocr-") && service.files[0].name.ends_with(".png"))
        << service.files[0].name;
    ASSERT_NE(recognized_of(event).preview, nullptr);
    // 30 × 20 is already within 320, so the thumbnail keeps its width instead of being enlarged.
    EXPECT_EQ(recognized_of(event).preview->width(), 30U);
  }
}

TEST_F(RecognizeJobsTest, AFileThatCannotBeReadOrIsEmptyIsNeverSent) {
  ReadingService service(recognised("unused"));
  const JobEvent missing = image_file_ocr_job(api().base_url(), "zh", dir_ / "gone.png", kGeneration);
  // Only the system's part of the message is looked for, so whatever else the message says may
  // change without breaking this.
  EXPECT_NE(missing.message.find("No such file or directory"), std::string::npos) << missing.message;
  EXPECT_EQ(recognized_of(missing).generation, kGeneration);
  const JobEvent empty = image_file_ocr_job(api().base_url(), "zh", write_picture("empty.png", {}), kGeneration);
  // The same text recognize_png gives for empty bytes. An empty file is read without error, and it
  // is the lack of bytes that ends the job, before the service or the cloud is asked.
  EXPECT_EQ(empty.message, "There is no image on the clipboard");
  EXPECT_EQ(recognized_of(empty).preview, nullptr);
  EXPECT_TRUE(service.files.empty());
  EXPECT_TRUE(api().requests().empty());
}

// The job is handed the bytes themselves, not a path, and they must arrive unchanged. At 100 × 50
// the picture is below the limit, so the thumbnail has its exact size.
TEST_F(RecognizeJobsTest, APastedPictureIsRecognisedAsItsPng) {
  const std::vector<std::uint8_t> png = testdata::png_file(testdata::solid_image(100, 50, 1, 2, 3));
  ReadingService service(recognised("pasted"));
  const JobEvent event = pasted_image_ocr_job(api().base_url(), "en", png, kGeneration);
  EXPECT_EQ(recognized_of(event).text, "pasted");
  ASSERT_EQ(service.files.size(), 1U);
  EXPECT_EQ(service.files[0].bytes, png);
  ASSERT_NE(recognized_of(event).preview, nullptr);
  EXPECT_EQ(recognized_of(event).preview->width(), 100U);
  EXPECT_EQ(recognized_of(event).preview->height(), 50U);
}

// A cancelled selection ends with an event carrying nothing but the generation; a copy that fails
// ends with its text; neither asks anyone to read anything.
TEST_F(RecognizeJobsTest, AScreenCaptureRecognisesTheSelectedRegionsPicture) {
  // The first value is negative, so the comparison with screen.copied() also shows that the sign
  // survives on the way to the copy.
  const CaptureRegion region{-40, 10, 300, 120};
  const std::vector<std::uint8_t> png = testdata::png_file(testdata::solid_image(300, 120, 9, 9, 9));
  struct Case {
    const char* what;
    std::optional<CaptureRegion> selection;
    std::expected<std::vector<std::uint8_t>, std::string> copy;
    std::string message, text;
    std::size_t reads;
    bool preview;
  };
  // The cancelled case still has a picture ready to be copied: if the job went on after a
  // cancelled selection, a read and a thumbnail would appear where none are expected.
  const Case cases[] = {
      {"cancelled", std::nullopt, png, "", "", 0, false},
      {"too small", region, std::unexpected(std::string("框选区域太小")), "框选区域太小", "", 0, false},
      {"captured", region, png, "", "captured text", 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ReadingService service(recognised("captured text"));
    ScriptedScreen screen(c.selection, c.copy);
    const JobEvent event = capture_ocr_job(screen, api().base_url(), "zh", kGeneration);
    EXPECT_EQ(event.message, c.message);
    EXPECT_EQ(recognized_of(event).text, c.text);
    EXPECT_EQ(recognized_of(event).generation, kGeneration);
    EXPECT_EQ(recognized_of(event).preview != nullptr, c.preview);
    // Exactly one copy, of the region as selected, or none after a cancel. The copy that fails is
    // recorded as well, since it was attempted.
    EXPECT_EQ(screen.copied(), c.selection ? std::vector<CaptureRegion>{*c.selection} : std::vector<CaptureRegion>{});
    ASSERT_EQ(service.files.size(), c.reads);
    // Only the captured case has an entry to look at; the count asserted just before keeps the
    // index valid.
    if (c.reads == 1) EXPECT_EQ(service.files[0].bytes, png);
  }
  // In each case the service either answered or was not needed, so there was no reason to turn to
  // the cloud.
  EXPECT_TRUE(api().requests().empty());
}

}  // namespace
}  // namespace tavn::settings_control
