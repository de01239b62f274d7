// SPDX-License-Identifier: Apache-2.0
// The decoder child of an opened document: opened over the real decoder and a scripted stand-in,
// every failure leaving no child or folder, a holder that throws breaking the session, and the
// session folder gone once the last holder lets go.
#include "control/document_session.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "control/document_page_job.h"
#include "ime_core/platform/process.h"
#include "pdf_writer/pdf_writer.h"
#include "temp_dir/temp_dir.h"
#include "text_catalog/ui_strings.h"

namespace tavn::settings_control {
namespace {

namespace fs = std::filesystem;

// The tests open documents through document_open_job with a temp parent of their own, then look at
// the two traces a session leaves outside the object: whether its child still answers a signal,
// and what session_folders() lists. Pages are asked for with render_session_page, directly or
// through document_page_job. A session ends by an explicit close, by its last shared_ptr going, or
// by an exception during a render. The parent starts empty, so an empty listing afterwards means
// that nothing was left behind.
constexpr std::string_view kFileError = "Couldn't process the file. Choose it again.";

// Signal 0 delivers nothing and only asks whether the process can be signalled. A zombie still
// counts as existing, so false for a child means that it was reaped too, not just killed. The
// guard matters because kill() takes 0 and negative numbers as groups of processes.
bool child_alive(std::int64_t pid) { return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) == 0; }

class DocumentSessionTest : public ::testing::Test {
 protected:
  // The folder has to exist before any test lists it, since directory_iterator throws on a missing
  // one. English is forced because kFileError is compared word for word; the language is
  // process-wide, so the old one is kept for TearDown.
  void SetUp() override {
    fs::create_directory(temp_parent());
    previous_language_ = process_ui_language();
    set_process_ui_language(UiLanguage::En);
  }
  void TearDown() override { set_process_ui_language(previous_language_); }

  fs::path temp_parent() const { return dir_.file("tmp"); }
  DecoderContext real_decoder() const { return {TAVN_OCR_DECODE, temp_parent(), {}}; }
  std::vector<fs::path> session_folders() const {
    std::vector<fs::path> folders;
    for (const auto& entry : fs::directory_iterator(temp_parent())) folders.push_back(entry.path());
    return folders;
  }
  // The unnamed stream is destroyed at the end of its statement, so the bytes are flushed and the
  // file closed before the path is returned. A decoder started right afterwards reads the whole
  // document.
  fs::path three_page_pdf() const {
    const fs::path path = dir_.file("three.pdf");
    std::ofstream(path, std::ios::binary) << pdf_writer::write_pdf(pdf_writer::sample_document());
    return path;
  }

  testdata::TempDir dir_;
  UiLanguage previous_language_ = UiLanguage::Zh;
};

TEST_F(DocumentSessionTest, APdfOpensWithItsPagesInAPrivateFolderThatCloseRemoves) {
  const JobEvent event = document_open_job({three_page_pdf(), "zh", 5}, real_decoder());
  EXPECT_EQ(event.message, "");
  const auto& opened = std::get<job_event::DocumentPages>(event.payload);
  EXPECT_EQ(opened.document_sequence, 5u);
  EXPECT_EQ(opened.language, "zh");
  ASSERT_TRUE(opened.session);
  EXPECT_EQ(session_page_count(*opened.session), 3u);
  const std::vector<fs::path> folders = session_folders();
  ASSERT_EQ(folders.size(), 1u);
  // The name carries this process's own id, not the child's: with id 4242 it starts with
  // "tavn-batch-ocr-4242-".
  EXPECT_TRUE(
      folders[0].filename().string().starts_with("tavn-batch-ocr-" + std::to_string(current_process_id()) + "-"))
      << folders[0];
  struct stat info {};
  // lstat judges the entry itself, so a link to a private folder would not pass for one. The mask
  // drops the file type bits and leaves the permissions: 0700, nothing for group or others.
  ASSERT_EQ(::lstat(folders[0].c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);

  // Page indexes start at 0: of three pages, 2 is the last and 3 is already refused. The refusal
  // comes back as a Result without a value and leaves the session usable, as the child is still
  // alive below.
  const auto page = render_session_page(*opened.session, 2);
  ASSERT_TRUE(page.has_value()) << page.error();
  EXPECT_GT(page->size(), 8u);
  EXPECT_FALSE(render_session_page(*opened.session, 3).has_value()) << "past the last page";

  const std::int64_t pid = opened.session->process.pid;
  EXPECT_TRUE(child_alive(pid));
  close_decoder_session(*opened.session);
  EXPECT_FALSE(child_alive(pid));
  EXPECT_TRUE(session_folders().empty());
  // Again is harmless.
  close_decoder_session(*opened.session);
}

// A link planted in the session folder goes with it; what it points at stays.
TEST_F(DocumentSessionTest, ClosingRemovesTheFolderWithoutFollowingLinksInIt) {
  const JobEvent event = document_open_job({three_page_pdf(), "zh", 1}, real_decoder());
  const std::shared_ptr<DecoderSession> session = std::get<job_event::DocumentPages>(event.payload).session;
  ASSERT_TRUE(session);
  const fs::path outside = dir_.file("outside");
  fs::create_directory(outside);
  std::ofstream(outside / "keep.txt") << "kept";
  // One link to a folder and one to a file, as a recursive removal could go wrong on either:
  // stepping through the first would delete keep.txt inside the target.
  fs::create_directory_symlink(outside, session->process.temp_dir / "0.png");
  fs::create_symlink(outside / "keep.txt", session->process.temp_dir / "1.png");
  close_decoder_session(*session);
  EXPECT_TRUE(session_folders().empty());
  EXPECT_TRUE(fs::exists(outside / "keep.txt"));
}

TEST_F(DocumentSessionTest, TheLastHolderLettingGoEndsTheChild) {
  JobEvent event = document_open_job({three_page_pdf(), "mvf", 1}, real_decoder());
  std::shared_ptr<DecoderSession> session = std::get<job_event::DocumentPages>(event.payload).session;
  ASSERT_TRUE(session);
  // The event holds the session as well. Without this reset its shared_ptr would keep the child
  // alive past both resets below, and the last checks would fail.
  std::get<job_event::DocumentPages>(event.payload).session.reset();
  // Copied out because the session object is gone by the time the child is checked for the last
  // time.
  const std::int64_t pid = session->process.pid;
  std::shared_ptr<DecoderSession> page_job = session;
  session.reset();
  EXPECT_TRUE(child_alive(pid)) << "a page job still holds it";
  page_job.reset();
  EXPECT_FALSE(child_alive(pid));
  EXPECT_TRUE(session_folders().empty());
}

TEST_F(DocumentSessionTest, AFailedOpenShowsTheFileErrorAndLeavesNothingBehind) {
  const fs::path broken = dir_.file("broken.pdf");
  // Starts like a PDF but holds no document, so a check of the first bytes alone would accept it.
  std::ofstream(broken) << "%PDF-1.7 not really";
  struct Case {
    const char* what;
    fs::path path;
    DecoderContext context;
  };
  // The first two cases have a working decoder and a bad file, the third a good file and a program
  // that does not exist. All must end in the same message.
  const Case cases[] = {
      {"a missing file", dir_.file("missing.pdf"), real_decoder()},
      {"a damaged file", broken, real_decoder()},
      {"no decoder", three_page_pdf(), {dir_.file("no_such_decoder"), temp_parent(), {}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const JobEvent event = document_open_job({c.path, "zh", 2}, c.context);
    EXPECT_EQ(event.message, kFileError);
    // A failed open still carries a DocumentPages payload, with the path and sequence number it
    // was asked for and a null session, so std::get does not throw here.
    const auto& opened = std::get<job_event::DocumentPages>(event.payload);
    EXPECT_FALSE(opened.session);
    EXPECT_EQ(opened.path, c.path);
    EXPECT_EQ(opened.document_sequence, 2u);
    // Checked within the loop, so a folder left behind is reported under the case that made it.
    EXPECT_TRUE(session_folders().empty());
  }
}

// No poisoned lock in C++: a holder that throws breaks the session itself, and its child ends.
TEST_F(DocumentSessionTest, AHolderThatThrowsBreaksTheSessionAndEndsItsChild) {
  JobEvent event = document_open_job({three_page_pdf(), "zh", 1}, real_decoder());
  std::shared_ptr<DecoderSession> session = std::get<job_event::DocumentPages>(event.payload).session;
  ASSERT_TRUE(session);
  const std::int64_t pid = session->process.pid;
  // The return type is spelled out because a lambda that only throws would be deduced to return
  // void, which gives no page Result.
  const PageRender throwing = [](DecoderProcess&, std::uint64_t) -> Result<std::vector<std::uint8_t>> {
    throw std::runtime_error("out of memory");
  };
  // The exception reaches the caller unchanged; the session is broken and its child ended by the
  // time it arrives, with no close call from the test.
  EXPECT_THROW((void)render_session_page(*session, 0, throwing), std::runtime_error);
  EXPECT_TRUE(session->broken);
  EXPECT_FALSE(child_alive(pid));
  EXPECT_TRUE(session_folders().empty());
  // Page 0 exists and the usual renderer is back, so only the broken session can make this fail.
  EXPECT_FALSE(render_session_page(*session, 0).has_value());

  DocumentPageJob job{"https://127.0.0.1:1", "zh", "zh", "en", std::nullopt, session, 1, 4, 0};
  // The same broken session seen from a page job: no exception, but an event with the file error,
  // no page, processed set and the job's generation 4 handed back.
  const JobEvent page = document_page_job(job_route(), job);
  EXPECT_EQ(page.message, kFileError);
  const auto& recognized = std::get<job_event::PageRecognized>(page.payload);
  EXPECT_FALSE(recognized.page.has_value());
  EXPECT_TRUE(recognized.processed);
  EXPECT_EQ(recognized.generation, 4u);
}

// One environment variable set (or unset) for a scope, as it was afterwards.
class ScopedVariable {
 public:
  // The old value is copied into a string before the variable is changed, since the pointer from
  // getenv may not survive setenv.
  ScopedVariable(const char* name, const std::optional<std::string>& value) : name_(name) {
    if (const char* was = std::getenv(name)) before_ = was;
    set(value);
  }
  // A variable that did not exist before is removed again rather than left empty, as before_ is
  // then nullopt.
  ~ScopedVariable() { set(before_); }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  void set(const std::optional<std::string>& value) {
    if (value) {
      ::setenv(name_, value->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  // Only the pointer is kept, so the name must outlive the object; the string literals used here
  // do.
  const char* name_;
  std::optional<std::string> before_;
};

// The session folders go under $TMPDIR when it names a folder, else under /tmp; the other
// variables some programs read (TMP, TEMP, TEMPDIR) do not count.
TEST_F(DocumentSessionTest, SessionFoldersGoUnderTmpdirElseTmp) {
  const std::string other = dir_.file("other").string();
  const ScopedVariable tmp("TMP", other);
  const ScopedVariable temp("TEMP", other);
  const ScopedVariable tempdir("TEMPDIR", other);
  replace_document_decoder_context(std::nullopt);
  struct Case {
    std::optional<std::string> tmpdir;
    fs::path parent;
  };
  // An empty TMPDIR counts like an unset one: both give /tmp.
  const Case cases[] = {{temp_parent().string(), temp_parent()}, {"", "/tmp"}, {std::nullopt, "/tmp"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tmpdir.value_or("unset"));
    // Lives for one pass of the loop, so each case starts from the value found before the test.
    const ScopedVariable tmpdir("TMPDIR", c.tmpdir);
    EXPECT_EQ(document_decoder_context().temp_parent, c.parent);
  }
  // A document opened with it puts its folder there.
  const ScopedVariable tmpdir("TMPDIR", temp_parent().string());
  // Read only after TMPDIR is set. Just the program is replaced, so the parent folder still comes
  // from the environment.
  DecoderContext context = document_decoder_context();
  context.program = TAVN_OCR_DECODE;
  // The event is a named variable because it holds the session: as a temporary it would let go at
  // once and the folder could be gone before it is counted.
  JobEvent event = document_open_job({three_page_pdf(), "zh", 1}, context);
  ASSERT_TRUE(std::get<job_event::DocumentPages>(event.payload).session);
  EXPECT_EQ(session_folders().size(), 1u);
}

}  // namespace
}  // namespace tavn::settings_control
