// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "ime_core/writer_ownership/writer_ownership.h"
#include "temp_dir/temp_dir_test.h"

namespace tavn {
namespace {

namespace fs = std::filesystem;

// These tests drive the writer acquisition through a temp folder holding a model file, its
// ownership record and its lock. The fixture composes the record text, scope hash and writer names
// by hand, and its acquire() passes the current identity_, model_ and log_ to the code under test.
// The usual round writes files, acquires, then compares the lease and the record left on disk with
// the expected text. A lease holds the lock until it is released or destroyed, so a lease still in
// scope must be released before the next acquisition in the same test.
const std::string kModelText = R"({"v": 1, "lang": "zh", "n": 1, "uni": {"字": 1}, "bi": {}})";

std::string hex_of(const Sha256Digest& digest) { return hex_lower(digest); }
// Hashes text and gives lower-case hex, the form in which images and scopes appear in a record.
std::string image_hex(std::string_view bytes) { return hex_of(sha256_bytes(as_bytes(bytes))); }

// The record text written out by hand, so the writer is checked against the format, not itself.
std::string checkpoint_text(const std::string& writer, const std::string& image_hex) {
  // An empty image_hex stands for an absent model file and gives a bare null. A real hash is put
  // in quotes, so a checkpoint has its image key in both forms.
  return R"({"writer":")" + writer + R"(","image":)" + (image_hex.empty() ? "null" : "\"" + image_hex + "\"") + "}";
}
std::string record_text(const std::string& installation, const std::string& scope, const std::string& phase) {
  // The phase is inserted as it is, without quotes, because it is already a JSON object. Callers
  // can therefore pass a malformed phase to test the reader.
  return R"({"v":1,"installation":")" + installation + R"(","scope":")" + scope + R"(","phase":)" + phase + "}";
}
std::string clean_phase(const std::string& writer, const std::string& image_hex) {
  return R"({"kind":"clean","checkpoint":)" + checkpoint_text(writer, image_hex) + "}";
}
std::string pending_phase(const std::string& before_writer, const std::string& before_image,
                          const std::string& after_writer, const std::string& after_image) {
  // The before checkpoint is the state ahead of a model write and the after checkpoint the state
  // it leads to. The image on disk decides which of them is believed.
  return R"({"kind":"pending","before":)" + checkpoint_text(before_writer, before_image) +
         R"(,"after":)" + checkpoint_text(after_writer, after_image) + "}";
}

class WriterAcquisition : public testdata::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    // The scope hash covers the path text, and acquisition resolves links in the folder. With a
    // temp folder reached through a link, the scope computed below would differ from the one in
    // the lease.
    dir_ = fs::canonical(dir_);
    identity_.path = dir_ / ".local-installation";
    // A fixed id makes ours_ a run of 64 ones, so a digit such as 2 or 3 gives an id that is
    // surely foreign.
    identity_.id.fill(0x11);
    ours_ = hex_lower(identity_.id);
    auto model = std::make_shared<UserModel>();
    model->language = "zh";
    model->attachment = ModelAttachment{dir_ / "zh_user.json", 0};
    // The model file text has no blocked words, so finding this word in a lease shows that it came
    // from the caller's model.
    model->blocked_words = {"blocked"};
    model_ = model;
    // The scope by hand: u64 little-endian length of the path, the path, the language.
    std::string path = destination().native();
    std::string bytes;
    // A path of 300 bytes (0x012c) gives the bytes 2c 01 and then six zeros.
    for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<char>((path.size() >> (8 * i)) & 0xff));
    bytes += path;
    bytes += "zh";
    scope_ = image_hex(bytes);
  }

  fs::path destination() const { return dir_ / "zh_user.json"; }
  fs::path record_path() const { return dir_ / ".zh_user.json.ownership.json"; }
  // Builds a writer name from a repeated digit, for this installation unless another is given.
  // Upper-case digits are passed through, which the refusal tests use.
  std::string writer(char digit, const std::string& installation = "") const {
    return "w1:" + (installation.empty() ? ours_ : installation) + ":" + std::string(64, digit);
  }
  // The temporary stream is destroyed at the end of the statement, so the text is flushed and the
  // file closed before the next call reads it. An existing file is truncated.
  void write(const fs::path& path, std::string_view text) { std::ofstream(path, std::ios::binary) << text; }
  static std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Reads identity_ and model_ at the time of the call, so a test changes what is acquired by
  // assigning model_ first. Without an expected state the model is taken from the file.
  ModelResult<WriterLease> acquire(TransactionPurpose purpose = TransactionPurpose::Import,
                                   const std::optional<ExpectedModelState>& expected = std::nullopt) {
    return acquire_writer_ownership(identity_, model_, purpose, expected,
                                    [this](std::string_view line) { log_.emplace_back(line); });
  }
  void expect_new_writer(const WriterLease& lease) const {
    // The length is 3 for the "w1:" prefix, 64 for the installation, 1 for the colon and 64 for
    // the drawn part, 132 together.
    EXPECT_EQ(lease.writer.size(), 132u);
    EXPECT_TRUE(lease.writer.starts_with("w1:" + ours_ + ":")) << lease.writer;
    // The digits used for hand-written records must not come back, else an old writer was kept
    // where a new one is due.
    for (char digit : {'a', 'b', 'c'}) EXPECT_NE(lease.writer, writer(digit));
  }

  InstallationIdentity identity_;
  std::string ours_;
  std::string scope_;
  // Shared and const, so a test replaces the whole model instead of editing it, and can compare
  // pointers to see whether a lease kept the same object.
  std::shared_ptr<const UserModel> model_;
  std::vector<std::string> log_;
};

TEST_F(WriterAcquisition, SettlesEachRecordFoundBesideTheModel) {
  const std::string image = image_hex(kModelText);
  const std::string other_image = image_hex("something else");
  const std::string third_image = image_hex("a third content");
  // Differs from ours_, which is made of ones. The record with this id is well formed and its
  // writer agrees with it, so it is refused as foreign and not as unreadable.
  const std::string foreign(64, '2');
  struct Case {
    int expected_case;
    std::optional<std::string> record;  // nothing: no record file
    std::optional<char> kept;           // the digit of the writer kept, else a new one
  };
  // Cases 0 and 5 differ in whether a clean record's image matches the file. Cases 6 to 8 are
  // pending: the file matches the after image and writer b is kept, it matches the before image
  // and a new writer is drawn, or it matches neither and a new one is drawn as well.
  const Case cases[] = {
      {0, record_text(ours_, scope_, clean_phase(writer('a'), image)), 'a'},
      {1, std::nullopt, std::nullopt},
      {2, "{\"v\":1", std::nullopt},
      {3, record_text(foreign, scope_, clean_phase(writer('a', foreign), image)), std::nullopt},
      {4, record_text(ours_, other_image, clean_phase(writer('a'), image)), std::nullopt},
      {5, record_text(ours_, scope_, clean_phase(writer('a'), other_image)), std::nullopt},
      {6, record_text(ours_, scope_, pending_phase(writer('a'), other_image, writer('b'), image)), 'b'},
      {7, record_text(ours_, scope_, pending_phase(writer('a'), image, writer('b'), other_image)), std::nullopt},
      {8, record_text(ours_, scope_, pending_phase(writer('a'), third_image, writer('b'), other_image)), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected_case);
    // Each round leaves a clean record behind. Without this, case 1 would find the record of case
    // 0 and keep its writer. Removing a file that does not exist is not an error.
    fs::remove(record_path());
    write(destination(), kModelText);
    if (c.record) write(record_path(), *c.record);
    auto lease = acquire();
    ASSERT_TRUE(lease.has_value()) << lease.error().message;
    EXPECT_EQ(lease->acquisition_case, c.expected_case);
    if (c.kept) {
      EXPECT_EQ(lease->writer, writer(*c.kept));
    } else {
      expect_new_writer(*lease);
    }
    // Whatever was found, the record on disk now is a clean one that names the lease's writer and
    // the present image. No pending phase survives an acquisition.
    EXPECT_EQ(read(record_path()), record_text(ours_, scope_, clean_phase(lease->writer, image)));
    EXPECT_EQ(hex_lower(lease->scope), scope_);
    EXPECT_EQ(lease->image, sha256_bytes(as_bytes(kModelText)));
    // The count comes from the file, since the caller's model has no unigrams.
    EXPECT_EQ(lease->model->unigrams.at("字"), 1.0);
    EXPECT_EQ(lease->destination, destination());
    EXPECT_EQ(lease->record_path, record_path());
    release_writer_lease(std::move(*lease));
  }
  // Replacing a record is silent. A log line is expected when a damaged model file is moved aside,
  // which another test covers.
  EXPECT_TRUE(log_.empty());
}

TEST_F(WriterAcquisition, AnAbsentModelFileHasANullImageAndACleanRecordIsNotRewritten) {
  auto lease = acquire();
  ASSERT_TRUE(lease.has_value()) << lease.error().message;
  EXPECT_EQ(lease->acquisition_case, 1);
  // An absent file gives no image at all, which differs from the hash of an empty file. In the
  // record it appears as null.
  EXPECT_FALSE(lease->image.has_value());
  EXPECT_EQ(*lease->model, empty_model_like(*model_));
  EXPECT_EQ(read(record_path()), record_text(ours_, scope_, clean_phase(lease->writer, "")));
  // The lease variable lives on to the end of the test, so without this release the second
  // acquisition would wait for its lock.
  release_writer_lease(std::move(*lease));
  // Sealed clean and unchanged: the next writer takes over the same identity without a write (a
  // write would replace the file, giving it a new inode).
  const std::string record = read(record_path());
  // The struct keyword is needed because the function stat has the same name.
  struct stat before {};
  ASSERT_EQ(::stat(record_path().c_str(), &before), 0);
  auto again = acquire();
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(again->acquisition_case, 0);
  struct stat after {};
  ASSERT_EQ(::stat(record_path().c_str(), &after), 0);
  // Equal text alone would not prove this, because a rewrite with the same bytes would look
  // identical. The inode tells the two apart.
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(read(record_path()), record);
}

TEST_F(WriterAcquisition, RecordsThatBreakAReadingRuleAreReplaced) {
  const std::string image = image_hex(kModelText);
  const std::string good_phase = clean_phase(writer('a'), image);
  std::string upper_installation = ours_;
  // The record is refused for its upper-case digit. A reader that folded case would take it for a
  // foreign installation and report case 3 instead of 2.
  upper_installation[0] = 'A';
  // Broken in turn are: digit case, an extra key, the version's value, its type, a writer of
  // another installation than the record's, digit case in the writer and in the image, a repeated
  // key, a missing scope, a pending phase without its after, a clean phase with one, a checkpoint
  // without its image key, and a stray byte after the JSON.
  const std::string refused[] = {
      record_text(upper_installation, scope_, good_phase),
      R"({"v":1,"installation":")" + ours_ + R"(","scope":")" + scope_ + R"(","phase":)" + good_phase + R"(,"x":0})",
      R"({"v":2,"installation":")" + ours_ + R"(","scope":")" + scope_ + R"(","phase":)" + good_phase + "}",
      R"({"v":"1","installation":")" + ours_ + R"(","scope":")" + scope_ + R"(","phase":)" + good_phase + "}",
      record_text(ours_, scope_, clean_phase(writer('a', std::string(64, '3')), image)),
      record_text(ours_, scope_, clean_phase(writer('A'), image)),
      record_text(ours_, scope_, clean_phase(writer('a'), std::string(63, 'b') + "B")),
      R"({"v":1,"v":1,"installation":")" + ours_ + R"(","scope":")" + scope_ + R"(","phase":)" + good_phase + "}",
      R"({"v":1,"installation":")" + ours_ + R"(","phase":)" + good_phase + "}",
      record_text(ours_, scope_, R"({"kind":"pending","before":)" + checkpoint_text(writer('a'), image) + "}"),
      record_text(ours_, scope_, R"({"kind":"clean","checkpoint":)" + checkpoint_text(writer('a'), image) +
                                     R"(,"after":)" + checkpoint_text(writer('a'), image) + "}"),
      record_text(ours_, scope_, R"({"kind":"clean","checkpoint":{"writer":")" + writer('a') + R"("}})"),
      record_text(ours_, scope_, good_phase) + "\xff",
  };
  write(destination(), kModelText);
  for (const std::string& text : refused) {
    SCOPED_TRACE(text);
    write(record_path(), text);
    auto lease = acquire();
    ASSERT_TRUE(lease.has_value()) << lease.error().message;
    EXPECT_EQ(lease->acquisition_case, 2);
    // The good parts of a refused record are not reused: even where writer a is readable, a new
    // writer is drawn.
    expect_new_writer(*lease);
    EXPECT_EQ(read(record_path()), record_text(ours_, scope_, clean_phase(lease->writer, image)));
  }
  // The same record, well formed, is ours.
  write(record_path(), record_text(ours_, scope_, good_phase));
  // Shows that the refusals above come from the single change in each text and not from the shared
  // parts.
  EXPECT_EQ(acquire()->acquisition_case, 0);
}

TEST_F(WriterAcquisition, RecordTextIsCompactWithItsKeysInOrder) {
  // The before checkpoint has no image and the after one has, so one record covers both null and a
  // quoted hash.
  OwnershipRecord record{identity_.id, sha256_bytes(as_bytes("s")),
                         PendingPhase{WriterCheckpoint{writer('a'), std::nullopt},
                                      WriterCheckpoint{writer('b'), sha256_bytes(as_bytes("x"))}}};
  const std::string text = ownership_record_json(record);
  EXPECT_EQ(text, record_text(ours_, image_hex("s"), pending_phase(writer('a'), "", writer('b'), image_hex("x"))));
  // Reading the text back must give an equal record, so writer and reader agree on the format as
  // well as matching the hand-written text.
  EXPECT_EQ(parse_ownership_record(text), record);
  EXPECT_EQ(hex_lower(scope_digest(destination(), "zh")), scope_);
}

TEST_F(WriterAcquisition, RefusesBeforeTouchingAnyFile) {
  struct Case {
    bool incognito;
    bool attached;
    TransactionPurpose purpose;
    const char* message;
  };
  // The attached case must stay first. Each round copies model_ and stores the copy back, so once
  // an attachment is reset the later rounds have none.
  const Case cases[] = {
      {true, true, TransactionPurpose::AutomaticLearning, "incognito models cannot acquire automatic learning authority"},
      {false, false, TransactionPurpose::Import, "writer ownership requires a model attachment"},
      {true, false, TransactionPurpose::ReadOnly, "writer ownership requires a model attachment"},
  };
  for (const Case& c : cases) {
    auto model = std::make_shared<UserModel>(*model_);
    model->incognito = c.incognito;
    if (!c.attached) model->attachment.reset();
    model_ = model;
    auto lease = acquire(c.purpose);
    ASSERT_FALSE(lease.has_value());
    // The extra parentheses keep the macro from splitting the braces at their comma.
    EXPECT_EQ(lease.error(), (ModelError{ModelErrorKind::InvalidData, c.message}));
    // Not even a lock file exists, so the refusal comes before the lock is taken.
    EXPECT_TRUE(entries().empty());
  }
  // Incognito models may still take the other purposes.
  auto model = std::make_shared<UserModel>(*model_);
  model->incognito = true;
  // The loop left model_ without an attachment, so it has to be set again before this acquisition
  // can succeed.
  model->attachment = ModelAttachment{destination(), 0};
  model_ = model;
  EXPECT_TRUE(acquire(TransactionPurpose::ExplicitFeedback).has_value());
}

TEST_F(WriterAcquisition, AModelTheCallerHoldsIsKeptWhileTheFileMatchesIt) {
  write(destination(), kModelText);
  auto marked = std::make_shared<UserModel>(*model_);
  marked->unigrams["marker"] = 5;  // not in the file: kept only when the file is not read
  model_ = marked;
  auto kept = acquire(TransactionPurpose::Import, ExpectedModelState{destination(), sha256_bytes(as_bytes(kModelText))});
  ASSERT_TRUE(kept.has_value());
  // Compares pointers: the lease holds the caller's own object and not an equal copy.
  EXPECT_EQ(kept->model, model_);
  release_writer_lease(std::move(*kept));

  struct Case {
    fs::path destination;
    ImageDigest image;
  };
  // The first has an outdated image, the second expects no file although there is one, and the
  // third has the right image for another destination. Path and image must both match for the
  // caller's model to be kept.
  const Case stale[] = {
      {destination(), sha256_bytes(as_bytes("older"))},
      {destination(), std::nullopt},
      {dir_ / "other.json", sha256_bytes(as_bytes(kModelText))},
  };
  for (const Case& c : stale) {
    auto read_again = acquire(TransactionPurpose::Import, ExpectedModelState{c.destination, c.image});
    ASSERT_TRUE(read_again.has_value());
    EXPECT_FALSE(read_again->model->unigrams.contains("marker"));
    EXPECT_EQ(read_again->model->unigrams.at("字"), 1.0);
    // Blocked words are not in the file text, so a model read from the file takes them over from
    // the caller's.
    EXPECT_EQ(read_again->model->blocked_words, model_->blocked_words);
  }

  // No file, but the caller expected one: a fresh empty model like the caller's.
  fs::remove(destination());
  auto fresh = acquire(TransactionPurpose::Import, ExpectedModelState{destination(), sha256_bytes(as_bytes(kModelText))});
  ASSERT_TRUE(fresh.has_value());
  EXPECT_EQ(*fresh->model, empty_model_like(*model_));
  EXPECT_FALSE(fresh->image.has_value());
  release_writer_lease(std::move(*fresh));
  // No file and none expected: the caller's model is the file's state.
  auto none = acquire(TransactionPurpose::Import, ExpectedModelState{destination(), std::nullopt});
  ASSERT_TRUE(none.has_value());
  EXPECT_EQ(none->model, model_);
}

TEST_F(WriterAcquisition, AnUnreadableModelFileIsMovedAsideAndTheLeaseStartsEmpty) {
  // The first is not valid UTF-8, the second names another language than the caller's model, and
  // the third is an array where an object is needed.
  const std::string damaged[] = {"{\"v\": 1, \"lang\": \"zh\", \"n\": \xff}", "{\"v\": 1, \"lang\": \"en\"}", "[]"};
  for (const std::string& bytes : damaged) {
    SCOPED_TRACE(bytes);
    // Starting from an empty folder means that the one quarantined file found below belongs to
    // this round.
    fs::remove_all(dir_);
    fs::create_directory(dir_);
    log_.clear();
    write(destination(), bytes);
    auto lease = acquire(TransactionPurpose::Reset);
    ASSERT_TRUE(lease.has_value()) << lease.error().message;
    // After the move the destination is absent, so the lease and its record both state no image,
    // as with a model that was not there before.
    EXPECT_FALSE(lease->image.has_value());
    EXPECT_EQ(*lease->model, empty_model_like(*model_));
    EXPECT_EQ(read(record_path()), record_text(ours_, scope_, clean_phase(lease->writer, "")));
    EXPECT_FALSE(fs::exists(destination()));
    // Must stop the test on failure, because log_[0] is read below.
    ASSERT_EQ(log_.size(), 1u);
    // The damaged bytes are kept under their quarantine name, which the log names.
    std::vector<std::string> names = entries();
    auto kept = std::find_if(names.begin(), names.end(), [](const std::string& n) { return n.starts_with("zh_user.json.corrupt-"); });
    ASSERT_NE(kept, names.end());
    EXPECT_EQ(read(dir_ / *kept), bytes);
    EXPECT_NE(log_[0].find(*kept), std::string::npos) << log_[0];
  }
}

TEST_F(WriterAcquisition, AFolderInPlaceOfTheRecordIsAnError) {
  fs::create_directory(record_path());
  auto lease = acquire();
  ASSERT_FALSE(lease.has_value());
  // The record is read under the same rule as a model file, which refuses a folder. Unlike a
  // malformed record, this is passed on to the caller and not replaced.
  EXPECT_EQ(lease.error().message, "model data is not a regular file");
  // The lock was let go with the failure.
  auto lock = lock_writer_file(dir_ / ".zh_user.json.ownership.lock");
  EXPECT_TRUE(lock.has_value());
}

TEST_F(WriterAcquisition, ResetRemovesLeftoversButNotTheLeaseFiles) {
  write(destination(), kModelText);
  write(identity_.path, ours_ + "\n");
  write(dir_ / "..local-installation.lock", "");
  // The name carries the hash of the destination path, which ties the leftover to this model.
  const std::string leftover = ".ime-model-v2-" + image_hex(destination().native()) + "-999999-1.tmp";
  write(dir_ / leftover, "half");
  auto imported = acquire(TransactionPurpose::Import);
  ASSERT_TRUE(imported.has_value()) << imported.error().message;
  release_writer_lease(std::move(*imported));
  // An import leaves the leftover alone, so its absence after the reset below is due to the
  // purpose.
  EXPECT_TRUE(fs::exists(dir_ / leftover));

  auto reset = acquire(TransactionPurpose::Reset);
  ASSERT_TRUE(reset.has_value()) << reset.error().message;
  // The identity, both locks, the new record and the model remain. The names are in byte order,
  // where two leading dots sort before a dot and a letter.
  EXPECT_EQ(entries(), (std::vector<std::string>{"..local-installation.lock", ".local-installation",
                                                 ".zh_user.json.ownership.json", ".zh_user.json.ownership.lock",
                                                 "zh_user.json"}));
  EXPECT_EQ(reset->purpose, TransactionPurpose::Reset);
}

TEST_F(WriterAcquisition, ASecondAcquisitionWaitsForTheRelease) {
  auto first = acquire();
  ASSERT_TRUE(first.has_value());
  std::atomic<bool> acquired{false};
  std::thread second([&] {
    auto lease = acquire_writer_ownership(identity_, model_, TransactionPurpose::Import, std::nullopt);
    // A failed assertion returns from the lambda only, and acquired then stays false, which the
    // last check reports.
    ASSERT_TRUE(lease.has_value());
    // The first lease left a clean record for the same file state, so the second one takes it
    // over.
    EXPECT_EQ(lease->acquisition_case, 0);
    acquired = true;
  });
  // Gives the second thread time to get through if nothing held it back. A slow thread cannot make
  // the check below fail.
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  // Not an ASSERT: returning here would destroy a thread that is still joinable, which ends the
  // process.
  EXPECT_FALSE(acquired.load());
  // Has to come before the join, since the second thread cannot finish while this lease holds the
  // lock.
  release_writer_lease(std::move(*first));
  second.join();
  EXPECT_TRUE(acquired.load());
}

}  // namespace
}  // namespace tavn
