// SPDX-License-Identifier: Apache-2.0
// The job of one document page over a scripted stand-in decoder and a scripted service: what a
// page needs, the page's image bounds, recognition, chunked translation and every failure.
#include "control/document_page_job.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include "answering_route.h"
#include "fake_api_fixture.h"

namespace tavn::settings_control {
namespace {

namespace fs = std::filesystem;
namespace ev = job_event;
using testing::AnsweringRoute;

constexpr std::string_view kFileError = "Couldn't process the file. Choose it again.";
// 24 * 1024 * 1024 bytes, the largest page image that is accepted.
constexpr std::size_t kLimit = 25'165'824;

// A document of one page with index 0, so that index 1 is already past its end.
const std::string kOnePage =
    R"(reply {"pages":[{"global_index":0,"source_index":0,"page_index":0,"page_count":1,"label":"p0","binding_hash":"h"}]})";

// The service's answer with only the members that vary here: success, message, text, and the label
// that becomes the third member of a DocumentPage.
Response result(bool ok, std::string message, std::optional<std::string> text, std::string source) {
  return response::ControlResult{ok, std::move(message), std::nullopt, std::move(text), std::move(source), ""};
}

class DocumentPageJobTest : public testing::FakeApiTest {
 protected:
  DocumentPageJobTest() : FakeApiTest({.settings_naming_api = true}) {}

  // A session of the stand-in: its page list, then one page file of each size, one per render.
  std::shared_ptr<DecoderSession> session(const std::vector<std::size_t>& page_sizes) {
    const fs::path script = dir_ / "script";
    {
      // The inner block closes the stream, so the whole script is on disk before the decoder is
      // started with it.
      std::ofstream out(script);
      out << kOnePage << '\n';
      for (const std::size_t size : page_sizes) out << "page " << size << '\n';
    }
    fs::create_directories(dir_ / "tmp");
    JobEvent opened = document_open_job({script, "zh", 3}, {TAVN_DECODER_STUB, dir_ / "tmp", {}});
    EXPECT_EQ(opened.message, "");
    // If the document did not open, the payload is of another type and std::get throws, which ends
    // the test here.
    return std::get<ev::DocumentPages>(opened.payload).session;
  }

  DocumentPageJob job(std::shared_ptr<DecoderSession> held, std::optional<ev::DocumentPage> page,
                      std::string source = "zh", std::string target = "en") const {
    // The 3 and the 9 come back in the event as document_sequence and generation, by which a test
    // can tell which job the event belongs to.
    return DocumentPageJob{
        api().base_url(), "zh", std::move(source), std::move(target), std::move(page), std::move(held), 3, 9, 0};
  }

  // OCR answers "page text", Translate answers the text in brackets, or refuses "bad".
  static settings_link::ControlOutcome service(const ControlAction& action) {
    if (std::holds_alternative<control_action::OcrFile>(action)) return result(true, "", "page text", "local");
    if (const auto* asked = std::get_if<control_action::Translate>(&action)) {
      if (asked->text.starts_with("bad")) return result(false, "翻译失败", std::nullopt, "");
      return result(true, "", "[" + asked->text + "]", "cloud");
    }
    return result(false, "unexpected", std::nullopt, "");
  }

  // Counts the requests of one type, so that a test can tell recognition from translation in the
  // list of actions.
  template <class Action>
  static std::size_t count_of(const std::vector<ControlAction>& actions) {
    std::size_t n = 0;
    for (const ControlAction& action : actions) n += std::holds_alternative<Action>(action) ? 1 : 0;
    return n;
  }
};

// Both bounds are included: 1 byte and kLimit bytes pass, 0 and kLimit + 1 do not. A refused image
// still counts as processed and carries the file error, so the page is reported rather than left
// open.
TEST_F(DocumentPageJobTest, APageImageMayHoldUpToTwentyFourMebibytes) {
  AnsweringRoute route(service);
  struct Case {
    std::size_t size;
    bool accepted;
  };
  for (const Case c : {Case{kLimit, true}, Case{kLimit + 1, false}, Case{1, true}, Case{0, false}}) {
    SCOPED_TRACE(c.size);
    const JobEvent event = document_page_job(job_route(), job(session({c.size}), std::nullopt));
    const auto& page = std::get<ev::PageRecognized>(event.payload);
    EXPECT_TRUE(page.processed);
    EXPECT_EQ(page.page.has_value(), c.accepted);
    EXPECT_EQ(event.message, c.accepted ? "" : kFileError);
  }
}

TEST_F(DocumentPageJobTest, WhatThePageHoldsDecidesWhatIsAsked) {
  struct Case {
    const char* what;
    std::optional<ev::DocumentPage> page;
    const char* source;
    // None means that the event carries no page. That differs from a page with an empty
    // translation, which is what a failed translation leaves.
    std::optional<ev::DocumentPage> result;
    std::string message;
    // False only where the page needed nothing, true when work was tried, even if it failed.
    bool processed;
    std::size_t ocr;
    std::size_t translations;
  };
  // A text that is already there is not recognised again, so only the absent page asks for OCR.
  // With "en" as both source and target the text is copied as its own translation, with an empty
  // label and no request to the service.
  const Case cases[] = {
      {"absent: recognised and translated", std::nullopt, "zh", ev::DocumentPage{"page text", "[page text]", "cloud"},
       "", true, 1, 1},
      {"translated already: nothing", ev::DocumentPage{"t", "done", "cloud"}, "zh", std::nullopt, "", false, 0, 0},
      {"blank text: nothing", ev::DocumentPage{" \n", "", ""}, "zh", std::nullopt, "", false, 0, 0},
      {"text without translation: translated", ev::DocumentPage{"mine", "", ""}, "zh",
       ev::DocumentPage{"mine", "[mine]", "cloud"}, "", true, 0, 1},
      {"same languages: the text itself", ev::DocumentPage{"mine", "", ""}, "en", ev::DocumentPage{"mine", "mine", ""},
       "", true, 0, 0},
      {"a failed chunk keeps the text only", ev::DocumentPage{"bad one", "", ""}, "zh",
       ev::DocumentPage{"bad one", "", ""}, "翻译失败", true, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new route for each case, so the actions counted below are this case's alone.
    AnsweringRoute route(service);
    const JobEvent event = document_page_job(job_route(), job(session({10}), c.page, c.source));
    const auto& done = std::get<ev::PageRecognized>(event.payload);
    EXPECT_EQ(done.page, c.result);
    EXPECT_EQ(event.message, c.message);
    EXPECT_EQ(done.processed, c.processed);
    EXPECT_EQ(done.source, c.source);
    EXPECT_EQ(done.target, "en");
    EXPECT_EQ(done.document_sequence, 3u);
    EXPECT_EQ(done.generation, 9u);
    EXPECT_EQ(count_of<control_action::OcrFile>(route.actions()), c.ocr);
    EXPECT_EQ(count_of<control_action::Translate>(route.actions()), c.translations);
  }
}

TEST_F(DocumentPageJobTest, ALongPageIsTranslatedChunkByChunkAndJoined) {
  AnsweringRoute route(service);
  // 5011 characters in two lines. They go out as two requests, and the bracketed answers are
  // joined with the line break that parted them.
  const std::string text = std::string(5000, 'a') + "\n" + std::string(10, 'b');
  const JobEvent event = document_page_job(job_route(), job(session({10}), ev::DocumentPage{text, "", ""}));
  const auto& done = std::get<ev::PageRecognized>(event.payload);
  ASSERT_TRUE(done.page.has_value());
  EXPECT_EQ(done.page->translation, "[" + std::string(5000, 'a') + "]\n[" + std::string(10, 'b') + "]");
  EXPECT_EQ(count_of<control_action::Translate>(route.actions()), 2u);
}

// The chunks are sent in order, and the first refusal ends the page. The label of the finished
// page is the one that came with the last chunk.
TEST_F(DocumentPageJobTest, AMiddleChunkThatFailsStopsTheLaterOnesAndTheLastChunkGivesTheLabel) {
  // Each chunk is answered with its first letter as the label, "b" refused.
  AnsweringRoute route([](const ControlAction& action) -> settings_link::ControlOutcome {
    // These pages already have text, so no OcrFile is sent, and std::get would throw if one were.
    const auto& asked = std::get<control_action::Translate>(action);
    if (asked.text.starts_with("b")) return result(false, "翻译失败", std::nullopt, "");
    return result(true, "", "[" + asked.text.substr(0, 1) + "]", "label " + asked.text.substr(0, 1));
  });
  const std::string a(5000, 'a');
  const std::string b(5000, 'b');
  {
    SCOPED_TRACE("the last chunk's label");
    // Three lines make three chunks: the single "d" is sent by itself, so its label can be told
    // from that of the "c" chunk.
    const std::string text = a + "\n" + std::string(5000, 'c') + "\nd";
    const JobEvent event = document_page_job(job_route(), job(session({10}), ev::DocumentPage{text, "", ""}));
    EXPECT_EQ(std::get<ev::PageRecognized>(event.payload).page,
              (ev::DocumentPage{text, "[a]\n[c]\n[d]", "label d"}));
    EXPECT_EQ(route.actions().size(), 3u);
  }
  {
    SCOPED_TRACE("a failing middle chunk");
    const std::string text = a + "\n" + b + "\nd";
    const JobEvent event = document_page_job(job_route(), job(session({10}), ev::DocumentPage{text, "", ""}));
    EXPECT_EQ(event.message, "翻译失败");
    // The first chunk was translated, but its "[a]" is dropped: a page has a whole translation or
    // none, and its text stays.
    EXPECT_EQ(std::get<ev::PageRecognized>(event.payload).page, (ev::DocumentPage{text, "", ""}));
    // The route is shared with the block above, so its three actions come first, then "a" and the
    // refused "b". The ASSERT also keeps the index 4 below within range.
    ASSERT_EQ(route.actions().size(), 5u) << "the chunk after the failed one is not sent";
    EXPECT_EQ(std::get<control_action::Translate>(route.actions()[4]).text, b);
  }
}

TEST_F(DocumentPageJobTest, FailuresOfRenderAndRecognition) {
  {
    SCOPED_TRACE("a page whose recognition comes back blank is an empty page");
    AnsweringRoute route([](const ControlAction& action) -> settings_link::ControlOutcome {
      // White space alone counts as blank. The page is a success without a message, its text is
      // stored empty rather than as received, the label "local" is dropped, and nothing is sent
      // for translation.
      if (std::holds_alternative<control_action::OcrFile>(action)) return result(true, "", " \n\t", "local");
      return service(action);
    });
    const JobEvent event = document_page_job(job_route(), job(session({10}), std::nullopt));
    EXPECT_EQ(event.message, "");
    const auto& done = std::get<ev::PageRecognized>(event.payload);
    EXPECT_EQ(done.page, (ev::DocumentPage{"", "", ""}));
    EXPECT_TRUE(done.processed);
    EXPECT_EQ(count_of<control_action::Translate>(route.actions()), 0u);
  }
  {
    SCOPED_TRACE("a render that throws is a failed render and breaks the session");
    AnsweringRoute route(service);
    // Two pages are scripted, so the second job below cannot fail for want of a page file. What
    // stops it is the session being marked as broken.
    const std::shared_ptr<DecoderSession> held = session({10, 10});
    // Takes the place of the real render. The exception must not leave document_page_job(): it
    // becomes the same event as a failed render.
    const PageRender throwing = [](DecoderProcess&, std::uint64_t) -> Result<std::vector<std::uint8_t>> {
      throw std::bad_alloc();
    };
    const JobEvent event = document_page_job(job_route(), job(held, std::nullopt), throwing);
    EXPECT_EQ(event.message, kFileError);
    const auto& done = std::get<ev::PageRecognized>(event.payload);
    EXPECT_FALSE(done.page.has_value());
    EXPECT_TRUE(done.processed);
    EXPECT_TRUE(held->broken);
    // The next page of the broken session fails without touching the child.
    const JobEvent next = document_page_job(job_route(), job(held, std::nullopt));
    EXPECT_EQ(next.message, kFileError);
    EXPECT_TRUE(route.actions().empty());
  }
  {
    SCOPED_TRACE("a recognition failure is its own text");
    AnsweringRoute route([](const ControlAction& action) -> settings_link::ControlOutcome {
      if (std::holds_alternative<control_action::OcrFile>(action)) return result(false, "识别失败", std::nullopt, "");
      return service(action);
    });
    const JobEvent event = document_page_job(job_route(), job(session({10}), std::nullopt));
    // The service's own message is passed on, not the file error, because the image itself was
    // fine. No page is given, yet the attempt counts as processed.
    EXPECT_EQ(event.message, "识别失败");
    const auto& done = std::get<ev::PageRecognized>(event.payload);
    EXPECT_FALSE(done.page.has_value());
    EXPECT_TRUE(done.processed);
  }
  {
    SCOPED_TRACE("a failed render of a page that needed nothing shows nothing");
    AnsweringRoute route(service);
    // An image of 0 bytes is refused, as the size test shows. This page already has its
    // translation, so the failure concerns nobody: no message, and not processed.
    const JobEvent event = document_page_job(job_route(), job(session({0}), ev::DocumentPage{"t", "done", ""}));
    EXPECT_EQ(event.message, "");
    EXPECT_FALSE(std::get<ev::PageRecognized>(event.payload).processed);
  }
  {
    SCOPED_TRACE("a page past the page list");
    AnsweringRoute route(service);
    DocumentPageJob past = job(session({10}), std::nullopt);
    // The list has one page, so index 1 is the first one past its end. It must give the file error
    // before anything is asked of the service.
    past.page_index = 1;
    const JobEvent event = document_page_job(job_route(), past);
    EXPECT_EQ(event.message, kFileError);
    EXPECT_TRUE(std::get<ev::PageRecognized>(event.payload).processed);
    EXPECT_TRUE(route.actions().empty());
  }
}

}  // namespace
}  // namespace tavn::settings_control
