// SPDX-License-Identifier: Apache-2.0
// The job file: its name, its text in both directions, what the reader refuses as a whole, and
// the protected file of an account and API base.
#include "ocr/batch/job_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../account/account_fixture.h"
#include "batch_job_sample.h"
#include "captured_log/captured_log.h"
#include "platform/dpapi.h"
#include "temp_dir/temp_dir.h"

namespace tavn {
namespace {

namespace fs = std::filesystem;

// The first 16 hex digits of the SHA-256 of the empty text and of "https://x".
constexpr std::string_view kEmptyDigest = "e3b0c44298fc1c14";

TEST(BatchJobFileName, TrailingSlashesAreDroppedBeforeHashing) {
  const fs::path root = "/data";
  // The name holds the account in decimal and the first sixteen hex digits of the digest. An empty
  // API base is hashed like any other text.
  EXPECT_EQ(job_file_path(root, 7, "").filename(), "batch-ocr-7-" + std::string(kEmptyDigest) + ".bin");
  // All slashes at the end go, not just one, so "///" is hashed as the empty text.
  EXPECT_EQ(job_file_path(root, 7, "///"), job_file_path(root, 7, ""));
  EXPECT_EQ(job_file_path(root, 7, "https://x/"), job_file_path(root, 7, "https://x//"));
  EXPECT_EQ(job_file_path(root, 7, "https://x/"), job_file_path(root, 7, "https://x"));
  // A backslash is not a slash: it stays in the hashed text and gives another name.
  EXPECT_NE(job_file_path(root, 7, "https://x\\"), job_file_path(root, 7, "https://x"));
  EXPECT_NE(job_file_path(root, 7, "https://x"), job_file_path(root, 8, "https://x"));
  // The largest 64-bit account, two to the 64th less one, must come out as an unsigned number;
  // read as signed it would be -1.
  EXPECT_EQ(job_file_path(root, 18446744073709551615u, "").filename(),
            "batch-ocr-18446744073709551615-" + std::string(kEmptyDigest) + ".bin");
  EXPECT_EQ(job_file_path(root, 7, "").parent_path(), root);
}

TEST(BatchJobText, IsCompactWithEveryKeyInItsOrder) {
  Job job = testdata::batch_job(7, "https://x");
  job.pages[0].input.label = "a\"b\\c\x01\x1f\b\t\n\f\r";
  // The exact text is compared, so the order of the members counts. Members without a value are
  // written too: completed_at as null, source_paths as an empty list.
  EXPECT_EQ(job_file_text(job),
            R"({"account_id":7,"api_base":"https://x","language":"mn_cyrl","paths":["/docs/a.pdf"],"pages":[)"
            R"({"input":{"global_index":0,"source_index":0,"page_index":0,"page_count":1,)"
            R"("label":"a\"b\\c\u0001\u001f\b\t\n\f\r","binding_hash":"hash","file_key":""},)"
            R"("source_paths":[],"request_id":"r1","state":"Queued","text":"","completed_at":null,)"
            R"("error":"","included":true}]})");
}

TEST(BatchJobText, EveryFieldReadsBackAndWritesTheSameBytes) {
  // The sample holds numbers at the top of their ranges, such as 4294967295 for page_index, so a
  // reader with a narrower or signed type would lose them.
  const Job job = testdata::full_batch_job();
  const auto text = job_file_text(job);
  ASSERT_TRUE(text);
  const auto read = read_job_text(*text);
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, job);
  // Writing the read job again catches a member that both the reader and the job comparison pass
  // over.
  EXPECT_EQ(job_file_text(*read), text);
}

TEST(BatchJobText, APathOrTextThatIsNotUtf8CannotBeWritten) {
  Job bad_path = testdata::batch_job(7, "https://x");
  // The byte 0xFF occurs nowhere in UTF-8. The writer must give no text at all rather than replace
  // the byte, since a changed path would name another file.
  bad_path.paths.push_back(fs::path(std::string("/docs/\xFF.pdf")));
  EXPECT_FALSE(job_file_text(bad_path));
  Job bad_page_path = testdata::batch_job(7, "https://x");
  // 0xC3 opens a two-byte character whose second byte is absent. The paths of a page are held to
  // the same rule as those of the job.
  bad_page_path.pages[0].source_paths.push_back(fs::path(std::string("/\xC3")));
  EXPECT_FALSE(job_file_text(bad_page_path));
  Job bad_text = testdata::batch_job(7, "https://x");
  // The first two bytes of a three-byte character: a text cut in the middle is refused as well.
  bad_text.pages[0].text = "\xE1\xA0";
  EXPECT_FALSE(job_file_text(bad_text));
}

// The text of a job with one page whose members are given; the job's own members are fixed.
std::string job_with_page(std::string_view page_members) {
  // The members are put in as raw text, so a case can leave one out, repeat it or give it a wrong
  // type, which the writer could not produce.
  return R"({"account_id":7,"api_base":"https://x","language":"mvf","paths":["/a.pdf"],"pages":[{)" +
         std::string(page_members) + "}]}";
}
// Holds the required input members only; file_key is left out on purpose, and its default is
// tested below.
constexpr std::string_view kInput =
    R"("input":{"global_index":0,"source_index":0,"page_index":0,"page_count":1,"label":"p","binding_hash":"h"})";
// Builds a page with all required members. The extra text goes in right before the closing brace,
// so it has to begin with a comma unless it is empty.
std::string page_with(std::string_view extra) {
  return job_with_page(std::string(kInput) + R"(,"request_id":"r","state":"Done","text":"t","error":"")" +
                       std::string(extra));
}

TEST(BatchJobText, OptionalMembersAbsentOrNullReadAsTheirDefaults) {
  for (const std::string& text :
       {page_with(""), page_with(R"(,"source_paths":null,"completed_at":null,"included":null)")}) {
    const auto job = read_job_text(text);
    ASSERT_TRUE(job) << text;
    ASSERT_EQ(job->pages.size(), 1u);
    const Page& page = job->pages[0];
    // The default is true: a page stored without this member still takes part.
    EXPECT_TRUE(page.included);
    EXPECT_TRUE(page.source_paths.empty());
    EXPECT_FALSE(page.completed_at);
    // Neither text has a file_key, so what is tested for it is absence, not null.
    EXPECT_EQ(page.input.file_key, "");
    EXPECT_EQ(page.state, PageState::Done);
  }
}

TEST(BatchJobText, WhiteSpaceAndUnknownMembersAreAccepted) {
  const std::string base = page_with("");
  // For the last text, base.substr(1) drops the opening brace so that an unknown member can stand
  // ahead of the known ones.
  const std::vector<std::string> accepted = {
      base + "\n",
      base + " \t\r\n",
      page_with(R"(,"later":{"nested":[1,{"x":null}]})"),
      R"({"extra":[true],)" + base.substr(1),
  };
  for (const std::string& text : accepted) {
    EXPECT_EQ(read_job_text(text), read_job_text(base)) << text;
  }
  // Two refused texts would compare equal as well, so the loop above proves something only if base
  // itself can be read.
  ASSERT_TRUE(read_job_text(base));
}

TEST(BatchJobText, ADamagedJobIsRefusedAsAWhole) {
  const std::string base = page_with("");
  // The base reads without its defects, so each refusal below comes from the one thing its case
  // changes.
  ASSERT_TRUE(read_job_text(base));
  struct Case {
    std::string name;
    std::string text;
  };
  // The numbers are one past their range: 4294967296 is two to the 32nd, 18446744073709551616 two
  // to the 64th. Each replace covers 14 characters, the length of "page_index":0 with its quotes.
  // The account cases cut base at "api_base" to drop the old account; the duplicate key case cuts
  // only the brace and so keeps it.
  const std::vector<Case> cases = {
      {"unknown state", job_with_page(std::string(kInput) + R"(,"request_id":"r","state":"Paused","text":"","error":"")")},
      {"state in other case", job_with_page(std::string(kInput) + R"(,"request_id":"r","state":"done","text":"","error":"")")},
      {"stray character after the value", base + "x"},
      {"second value", base + "{}"},
      {"duplicate job key", R"({"account_id":7,)" + base.substr(1)},
      {"duplicate page key", page_with(R"(,"text":"again")")},
      {"duplicate key in an unknown member", page_with(R"(,"other":{"a":1,"a":2})")},
      {"missing required key", job_with_page(std::string(kInput) + R"(,"request_id":"r","state":"Done","text":"")")},
      {"missing input key", job_with_page(R"("input":{"global_index":0,"source_index":0,"page_index":0,"page_count":1,"label":"p"},"request_id":"r","state":"Done","text":"","error":"")")},
      {"page_index beyond 32 bits", page_with("").replace(page_with("").find("\"page_index\":0"), 14, "\"page_index\":4294967296")},
      {"page_count beyond 32 bits", page_with("").replace(page_with("").find("\"page_count\":1"), 14, "\"page_count\":4294967296")},
      {"account beyond 64 bits", R"({"account_id":18446744073709551616,)" + base.substr(base.find("\"api_base\""))},
      {"negative account", R"({"account_id":-7,)" + base.substr(base.find("\"api_base\""))},
      {"fraction", R"({"account_id":7.0,)" + base.substr(base.find("\"api_base\""))},
      {"account as text", R"({"account_id":"7",)" + base.substr(base.find("\"api_base\""))},
      {"null account", R"({"account_id":null,)" + base.substr(base.find("\"api_base\""))},
      {"negative completion time", page_with(R"(,"completed_at":-1)")},
      {"included as number", page_with(R"(,"included":1)")},
      {"path that is not a text", R"({"account_id":7,"api_base":"https://x","language":"mvf","paths":[1],"pages":[]})"},
      {"own path that is not a text", page_with(R"(,"source_paths":[null])")},
      {"paths as one text", R"({"account_id":7,"api_base":"https://x","language":"mvf","paths":"/a","pages":[]})"},
      {"page as an array", R"({"account_id":7,"api_base":"https://x","language":"mvf","paths":[],"pages":[[]]})"},
      {"job as an array", R"([7,"https://x","mvf",[],[]])"},
      {"input as an array", job_with_page(R"("input":[0,0,0,1,"p","h"],"request_id":"r","state":"Done","text":"","error":"")")},
      {"not JSON", "\xFF"},
      {"empty", ""},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(read_job_text(c.text)) << c.name << ": " << c.text;
  }
}

class BatchJobFileTest : public testdata::AccountDirTest {
 protected:
  fs::path root() const { return dir_ / "data"; }
  testdata::CapturedLog log_;
};

TEST_F(BatchJobFileTest, ASavedJobIsProtectedAndReadBackForItsAccountAndApiBase) {
  const Job job = testdata::full_batch_job();
  ASSERT_TRUE(save_job_file(root(), job, log_));
  const fs::path file = job_file_path(root(), job.account_id, job.api_base);
  // Read and write for the owner and nothing for others. The mask leaves the nine permission bits
  // and drops any special ones.
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms(0600));
  const std::string stored = testdata::read_file(file);
  // The request id "req-1" stands in the plain text of the job, so finding it here would mean the
  // file was stored in the clear.
  EXPECT_EQ(stored.find("req-1"), std::string::npos);
  const auto plain = dpapi_unprotect(as_bytes(stored));
  ASSERT_TRUE(plain);
  // What is protected is the job's text, byte for byte. Page 3 is still Recognizing in it; the
  // change to Queued happens when the file is read.
  EXPECT_EQ(std::string(as_text(*plain)), job_file_text(job));

  Job expected = job;
  expected.pages[3].state = PageState::Queued;  // left in hand by a run that ended with the service
  EXPECT_EQ(read_job_file(root(), job.account_id, job.api_base), expected);
}

TEST_F(BatchJobFileTest, AJobUnderAnotherNameIsNotTaken) {
  const Job job = testdata::batch_job(7, "https://x/");
  ASSERT_TRUE(save_job_file(root(), job, log_));
  ASSERT_TRUE(read_job_file(root(), 7, "https://x/"));
  // Same file name, but the stored API base differs byte for byte.
  EXPECT_EQ(job_file_path(root(), 7, "https://x//"), job_file_path(root(), 7, "https://x/"));
  EXPECT_FALSE(read_job_file(root(), 7, "https://x//"));
  EXPECT_FALSE(read_job_file(root(), 7, "https://x"));
  // User 7's file copied over user 8's name.
  fs::copy_file(job_file_path(root(), 7, "https://x/"), job_file_path(root(), 8, "https://x/"));
  // The name asks for account 8 but the content says 7. The reader goes by both, so a file under
  // the wrong name gives no job.
  EXPECT_FALSE(read_job_file(root(), 8, "https://x/"));
}

TEST_F(BatchJobFileTest, AFileThatCannotBeUnprotectedOrReadIsNoJob) {
  // Nothing has been saved yet: an absent file is simply no job.
  EXPECT_FALSE(read_job_file(root(), 7, "https://x"));
  const Job job = testdata::batch_job(7, "https://x");
  const std::string text = *job_file_text(job);
  const fs::path file = job_file_path(root(), 7, "https://x");
  // Protected under another user's key.
  const auto foreign = dpapi_protect_with_key_file(dir_ / "other.key", as_bytes(text));
  // Without this check a failed protection would leave nothing to refuse, and the test would show
  // nothing.
  ASSERT_TRUE(foreign);
  // The file is put in place by hand, with no save before it, so the folder has to be made here.
  fs::create_directories(root());
  testdata::write_file(file, as_text(*foreign));
  EXPECT_FALSE(read_job_file(root(), 7, "https://x"));
  // The clear text is no job file either.
  testdata::write_file(file, text);
  // The text is a valid job, so it is refused only because it is not protected.
  EXPECT_FALSE(read_job_file(root(), 7, "https://x"));
  // A damaged file stays where it is, and the next save replaces it.
  EXPECT_TRUE(fs::exists(file));
  ASSERT_TRUE(save_job_file(root(), job, log_));
  EXPECT_EQ(read_job_file(root(), 7, "https://x"), job);
}

TEST_F(BatchJobFileTest, AJobThatCannotBeStoredIsAStorageError) {
  Job job = testdata::batch_job(7, "https://x");
  job.paths.push_back(fs::path(std::string("/\xFF")));
  EXPECT_EQ(save_job_file(root(), job, log_), std::unexpected(std::string("batch_ocr.storage_error")));
  // The job fails while its text is made, before a file is written, so no empty or partial one may
  // be left behind.
  EXPECT_FALSE(fs::exists(job_file_path(root(), 7, "https://x")));
  // The data folder is a file: nothing can be written below it.
  testdata::write_file(dir_ / "blocked", "");
  EXPECT_EQ(save_job_file(dir_ / "blocked", testdata::batch_job(7, "https://x"), log_),
            std::unexpected(std::string("batch_ocr.storage_error")));
  // The longer text fits only the first failure, the shared opening fits both: one warning for
  // each failed save.
  EXPECT_EQ(log_.count(LogLevel::Warn, "批量识字保存：任务含有不是有效 UTF-8 的路径或文字"), 1u);
  EXPECT_EQ(log_.count(LogLevel::Warn, "批量识字保存："), 2u);
}

}  // namespace
}  // namespace tavn
