// SPDX-License-Identifier: Apache-2.0
#include "ime_core/model_publication/model_publication.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "ime_core/sha256/sha256.h"
#include "ime_core/user_model/model_writer.h"
#include "temp_dir/temp_dir_test.h"

namespace tavn {
namespace {

namespace fs = std::filesystem;
using testdata::read_file;
using testdata::write_file;

// Checks how a changed user model reaches disk under a writer lease, and what is left when a stage
// fails. A test seeds a model file and its ownership record, acquires a lease, prepares a changed
// copy and passes both to check_model_publication(), which writes a pending record.
// store_commit_target() then renames the staged file into place and switches the in-memory slot,
// and finish_store_commit() seals the record as clean; after a failed rename,
// rollback_publication() takes the place of sealing. Each stage consumes the result of the one
// before, so the order is fixed. Files are compared byte for byte with JSON that the fixture
// builds itself.
constexpr std::uint64_t kLastRevision = std::numeric_limits<std::uint64_t>::max();
// One fixed time serves both the seeded and the prepared texts, so the time never accounts for a
// difference between them.
const ModelClock kClock = [] { return std::chrono::system_clock::time_point(std::chrono::seconds(981173106)); };

std::string hex_of(const std::string& bytes) { return hex_lower(sha256_bytes(as_bytes(std::string_view(bytes)))); }

// Revision and units vary independently, so a case can change a row's contents and keep its
// revision, as when units 6 become 9 at revision 3.
ChoiceActor actor(std::uint64_t revision, long units) {
  ChoiceActor row;
  row.revision = revision;
  row.features[{"你好", std::nullopt}] = ExactDyadic{mpz_class(units)};
  return row;
}

// A model folder with an installation identity, and model files and records seeded as a writer
// that sealed its last commit would have left them.
class ModelPublication : public testdata::TempDirTest {
 protected:
  // The folder is created before fs::canonical(), which fails on a missing path. The resolved path
  // matters because scope_hex() hashes its exact bytes, and another spelling of the same folder
  // would give another scope.
  void SetUp() override {
    TempDirTest::SetUp();
    fs::create_directory(dir_ / "user");
    model_path_ = fs::canonical(dir_ / "user") / "zh_user.json";
    record_path_ = model_path_.parent_path() / ".zh_user.json.ownership.json";
    auto identity = load_installation_identity(dir_ / ".local-installation");
    ASSERT_TRUE(identity.has_value()) << identity.error().message;
    identity_ = *identity;
    // A writer name is "w1:", 64 hex digits of the installation, a colon and 64 more characters.
    // own_ carries this fixture's installation identity; other_ stands for a writer elsewhere.
    own_ = "w1:" + hex_lower(identity_.id) + ":" + std::string(64, 'a');
    other_ = "w1:" + std::string(64, '0') + ":" + std::string(64, 'b');
  }

  // The hook outlives a single test and may hold references to that test's locals, so it is
  // cleared before another test can trigger it.
  void TearDown() override {
    set_publication_step_hook({});
    TempDirTest::TearDown();
  }

  // The language must stay the "zh" that scope_hex() hashes, or the seeded records would describe
  // another scope than the model.
  UserModel attached(UserModel model) const {
    model.language = "zh";
    model.attachment = ModelAttachment{model_path_, 0};
    return model;
  }

  // Hashes the path's length, the path and the language in that order. The length goes in as eight
  // bytes, lowest first: 300 is 0x012C, so it becomes 2C 01 and six zero bytes. Shifting gives the
  // same bytes on any host, and the prefix fixes where the path ends and the language begins.
  std::string scope_hex() const {
    Sha256 hasher;
    const std::string& path = model_path_.native();
    std::uint64_t length = path.size();
    std::uint8_t little_endian[8];
    for (int i = 0; i < 8; ++i) little_endian[i] = static_cast<std::uint8_t>(length >> (8 * i));
    hasher.update(ByteSpan(little_endian, 8));
    hasher.update(std::string_view(path));
    hasher.update(std::string_view("zh"));
    return hex_lower(hasher.finish());
  }

  // An absent model file is written as a null image, which differs from the hash of an empty file.
  static std::string checkpoint(const std::string& writer, const std::optional<std::string>& bytes) {
    return "{\"writer\":\"" + writer + "\",\"image\":" + (bytes ? "\"" + hex_of(*bytes) + "\"" : "null") + "}";
  }
  // The phase is spliced in as ready JSON. Spacing and field order count, since the tests compare
  // whole record files as strings.
  std::string record(const std::string& phase) const {
    return "{\"v\":1,\"installation\":\"" + hex_lower(identity_.id) + "\",\"scope\":\"" + scope_hex() +
           "\",\"phase\":" + phase + "}";
  }
  std::string clean_record(const std::string& writer, const std::optional<std::string>& bytes) const {
    return record("{\"kind\":\"clean\",\"checkpoint\":" + checkpoint(writer, bytes) + "}");
  }
  // Only the state before may lack a file; a publication always has text to write, so the image
  // after it is never null.
  std::string pending_record(const std::string& before, const std::optional<std::string>& before_bytes,
                             const std::string& after, const std::string& after_bytes) const {
    return record("{\"kind\":\"pending\",\"before\":" + checkpoint(before, before_bytes) +
                  ",\"after\":" + checkpoint(after, after_bytes) + "}");
  }

  // Leaves the model file and a clean record naming writer; answers the file's bytes.
  std::string seed(const UserModel& model, const std::string& writer) const {
    // The record must hash the very bytes written to the model file. If the two differed, the
    // lease would not start from a settled state and acquire_own() would report it.
    std::string text = write_user_model(attached(model), kClock);
    write_file(model_path_, text);
    write_file(record_path_, clean_record(writer, text));
    return text;
  }

  // The model passed in is empty apart from its language and attachment; tests build their changes
  // on lease.model instead. The check is EXPECT and not ASSERT because a fatal GoogleTest
  // assertion can only be used in a function that returns void.
  WriterLease acquire(TransactionPurpose purpose) const {
    auto lease = acquire_writer_ownership(identity_, std::make_shared<UserModel>(attached(UserModel{})), purpose,
                                          std::nullopt);
    EXPECT_TRUE(lease.has_value()) << lease.error().message;
    return std::move(lease.value());
  }

  // A lease on a seeded file whose record names own_ as its writer.
  WriterLease acquire_own(TransactionPurpose purpose) const {
    // Case 0 is the one in which the record is clean and its image matches the file, so the lease
    // carries on under the recorded writer.
    WriterLease lease = acquire(purpose);
    EXPECT_EQ(lease.acquisition_case, 0);
    EXPECT_EQ(lease.writer, own_);
    return lease;
  }

  // Preparation runs as Import whatever purpose the caller publishes under, so the refusals the
  // tests expect come from check_model_publication() and not from this step.
  static PreparedModelWrite prepare(const UserModel& changed) {
    auto prepared = commit_model_text(std::make_shared<UserModel>(changed), TransactionPurpose::Import, kClock);
    EXPECT_TRUE(prepared.has_value()) << prepared.error().message;
    return std::move(prepared.value());
  }

  // Staged files sit in the model's own folder with the extension .tmp. An empty list shows that a
  // refused or finished commit has cleaned up after itself.
  std::vector<std::string> staged_leftovers() const {
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(model_path_.parent_path())) {
      if (entry.path().extension() == ".tmp") out.push_back(entry.path().filename().string());
    }
    return out;
  }

  // Seeds a model with an other writer's row, leases it and publishes a counted word more.
  PublishedModel published_word(TransactionPurpose purpose, std::string& old_text) {
    UserModel old;
    old.choice.actors[other_] = actor(2, 5);
    old.choice.model_revision = 7;
    // Handed back through the parameter because callers need the old bytes to check that the file
    // was left alone or to rebuild the record.
    old_text = seed(old, own_);
    WriterLease lease = acquire_own(purpose);
    UserModel changed = *lease.model;
    changed.unigrams["世界"] = 1;
    changed.choice.model_revision += 1;
    // On return the record is pending and the model file still holds old_text. The result also
    // carries the lease, so the caller must go on to store_commit_target() with it.
    auto published = check_model_publication(std::move(lease), prepare(changed), purpose);
    EXPECT_TRUE(published.has_value()) << published.error().message;
    return std::move(published.value());
  }

  InstallationIdentity identity_;
  fs::path model_path_;
  fs::path record_path_;
  std::string own_;
  std::string other_;
};

// What a publication of the change may do: refuse it, or sign it under the lease's writer or a
// new one.
enum class Signed { Refused, ByLeaseWriter, ByNewWriter };

// One attempt to publish: the disk is seeded from the two revisions, the lease is taken for
// lease_purpose, change edits the leased model and the result is published as publish_as.
struct RowCase {
  const char* name;
  TransactionPurpose lease_purpose;
  // Differs from lease_purpose only in the case where an import lease publishes a reset. A
  // read-only lease is refused even when both agree.
  TransactionPurpose publish_as;
  // At kLastRevision the row has no next revision, so changing it is refused, while publishing it
  // unchanged still works.
  std::optional<std::uint64_t> own_revision;  // the own row on disk, if any
  // An import has to advance this by one. At kLastRevision adding one would wrap to zero, so the
  // import is refused as exhausted.
  std::uint64_t model_revision;
  std::function<void(UserModel&, const std::string& own, const std::string& other)> change;
  Signed outcome;
  // The full expected message for a refused case, and nullptr for the others, which never read it.
  const char* error;
};

// Touches neither an actor row nor the model revision. Learning and feedback accept that, while an
// import is refused because its model revision did not advance.
void count_word(UserModel& model, const std::string&, const std::string&) { model.unigrams["世界"] += 1; }

// Learning may leave its own row alone, add it at revision 1 or advance it by exactly one: from 3,
// revision 4 passes, while 5 fails, and so does 3 with new contents. Feedback may change no row at
// all. An import may change any row but must advance the model revision once. A reset must leave
// no rows. Import signs under a new writer if the lease writer's own row changed, and a reset that
// passes does so too.
const RowCase kRowCases[] = {
    {"read-only lease", TransactionPurpose::ReadOnly, TransactionPurpose::ReadOnly, std::nullopt, 3, count_word,
     Signed::Refused, "model publication differs from its acquired transaction purpose"},
    {"import lease publishing a reset", TransactionPurpose::Import, TransactionPurpose::Reset, std::nullopt, 3,
     [](UserModel& m, auto&, auto&) { m.choice.actors.clear(); }, Signed::Refused,
     "model publication differs from its acquired transaction purpose"},
    {"learning adds its first row at revision 1", TransactionPurpose::AutomaticLearning,
     TransactionPurpose::AutomaticLearning, std::nullopt, 3,
     [](UserModel& m, auto& own, auto&) { m.choice.actors[own] = actor(1, 4); }, Signed::ByLeaseWriter, nullptr},
    {"learning adds its first row at revision 2", TransactionPurpose::AutomaticLearning,
     TransactionPurpose::AutomaticLearning, std::nullopt, 3,
     [](UserModel& m, auto& own, auto&) { m.choice.actors[own] = actor(2, 4); }, Signed::Refused,
     "local actor must retain its row or advance exactly once"},
    {"learning advances its row once", TransactionPurpose::AutomaticLearning, TransactionPurpose::AutomaticLearning, 3,
     3, [](UserModel& m, auto& own, auto&) { m.choice.actors[own] = actor(4, 9); }, Signed::ByLeaseWriter, nullptr},
    {"learning keeps its row and counts a word", TransactionPurpose::AutomaticLearning,
     TransactionPurpose::AutomaticLearning, 3, 3, count_word, Signed::ByLeaseWriter, nullptr},
    {"learning advances its row twice", TransactionPurpose::AutomaticLearning, TransactionPurpose::AutomaticLearning,
     3, 3, [](UserModel& m, auto& own, auto&) { m.choice.actors[own] = actor(5, 9); }, Signed::Refused,
     "local actor must retain its row or advance exactly once"},
    {"learning changes its row without advancing", TransactionPurpose::AutomaticLearning,
     TransactionPurpose::AutomaticLearning, 3, 3,
     [](UserModel& m, auto& own, auto&) { m.choice.actors[own] = actor(3, 9); }, Signed::Refused,
     "local actor must retain its row or advance exactly once"},
    {"learning removes its row", TransactionPurpose::AutomaticLearning, TransactionPurpose::AutomaticLearning, 3, 3,
     [](UserModel& m, auto& own, auto&) { m.choice.actors.erase(own); }, Signed::Refused,
     "local actor must retain its row or advance exactly once"},
    {"learning changes its row at the last revision", TransactionPurpose::AutomaticLearning,
     TransactionPurpose::AutomaticLearning, kLastRevision, 3,
     [](UserModel& m, auto& own, auto&) { m.choice.actors[own].features.clear(); }, Signed::Refused,
     "local writer revision exhausted"},
    {"learning keeps its row at the last revision", TransactionPurpose::AutomaticLearning,
     TransactionPurpose::AutomaticLearning, kLastRevision, 3, count_word, Signed::ByLeaseWriter, nullptr},
    {"learning changes another writer's row", TransactionPurpose::AutomaticLearning,
     TransactionPurpose::AutomaticLearning, 3, 3,
     [](UserModel& m, auto&, auto& other) { m.choice.actors[other] = actor(3, 1); }, Signed::Refused,
     "local update changed a read-only actor"},
    {"learning removes another writer's row", TransactionPurpose::AutomaticLearning,
     TransactionPurpose::AutomaticLearning, 3, 3,
     [](UserModel& m, auto&, auto& other) { m.choice.actors.erase(other); }, Signed::Refused,
     "local update changed a read-only actor"},
    {"learning adds a row under another key", TransactionPurpose::AutomaticLearning,
     TransactionPurpose::AutomaticLearning, 3, 3,
     [](UserModel& m, auto&, auto&) {
       // A well-formed name that is neither own_ nor other_. Adding a row under it counts as
       // changing a foreign row, just as editing or removing one does.
       m.choice.actors["w1:" + std::string(64, 'c') + ":" + std::string(64, 'd')] = actor(1, 1);
     },
     Signed::Refused, "local update changed a read-only actor"},
    {"feedback counts a word", TransactionPurpose::ExplicitFeedback, TransactionPurpose::ExplicitFeedback, 3, 3,
     count_word, Signed::ByLeaseWriter, nullptr},
    {"feedback advances its own row", TransactionPurpose::ExplicitFeedback, TransactionPurpose::ExplicitFeedback, 3, 3,
     [](UserModel& m, auto& own, auto&) { m.choice.actors[own] = actor(4, 9); }, Signed::Refused,
     "explicit feedback must preserve every signed actor row"},
    {"feedback changes another writer's row", TransactionPurpose::ExplicitFeedback,
     TransactionPurpose::ExplicitFeedback, 3, 3,
     [](UserModel& m, auto&, auto& other) { m.choice.actors[other].revision = 3; }, Signed::Refused,
     "explicit feedback must preserve every signed actor row"},
    {"import leaves the own row", TransactionPurpose::Import, TransactionPurpose::Import, 3, 3,
     [](UserModel& m, auto&, auto& other) {
       // An import may move a foreign row from revision 2 straight to 8, since the advance-once
       // rule binds only the local row under learning. The own row is untouched, so own_ keeps
       // signing.
       m.choice.actors[other] = actor(8, 1);
       m.choice.model_revision += 1;
     },
     Signed::ByLeaseWriter, nullptr},
    {"import changes the own row", TransactionPurpose::Import, TransactionPurpose::Import, 3, 3,
     [](UserModel& m, auto& own, auto&) {
       // Going from 3 to 4 would be a valid step under learning, but here the row came from
       // outside. The publication therefore goes on under a fresh writer name.
       m.choice.actors[own] = actor(4, 1);
       m.choice.model_revision += 1;
     },
     Signed::ByNewWriter, nullptr},
    {"import adds the own row", TransactionPurpose::Import, TransactionPurpose::Import, std::nullopt, 3,
     [](UserModel& m, auto& own, auto&) {
       // The disk holds no own row in this case, so a row that appears counts as a change just
       // like an edited one.
       m.choice.actors[own] = actor(1, 1);
       m.choice.model_revision += 1;
     },
     Signed::ByNewWriter, nullptr},
    {"import on an exhausted model revision", TransactionPurpose::Import, TransactionPurpose::Import, 3,
     kLastRevision, count_word, Signed::Refused, "model revision exhausted"},
    {"import without advancing the model revision", TransactionPurpose::Import, TransactionPurpose::Import, 3, 3,
     count_word, Signed::Refused, "import must advance the model revision once"},
    {"reset of a model without rows", TransactionPurpose::Reset, TransactionPurpose::Reset, std::nullopt, 3,
     [](UserModel& m, auto&, auto&) {
       // Removes the other_ row that each case seeds. The next case erases only the own row, so
       // other_ remains and the reset is refused.
       m.choice.actors.clear();
       m.unigrams.clear();
     },
     Signed::ByNewWriter, nullptr},
    {"reset that keeps a row", TransactionPurpose::Reset, TransactionPurpose::Reset, 3, 3,
     [](UserModel& m, auto& own, auto&) { m.choice.actors.erase(own); }, Signed::Refused,
     "reset must clear signed actor state"},
};

TEST_F(ModelPublication, PurposesDecideWhichActorRowsMayChangeAndWhoSigns) {
  // All cases share one folder. Each seeds both files again, which also replaces the pending
  // record that an accepted case leaves behind.
  for (const RowCase& c : kRowCases) {
    SCOPED_TRACE(c.name);
    UserModel old;
    old.unigrams["世界"] = 1;
    old.choice.model_revision = c.model_revision;
    old.choice.actors[other_] = actor(2, 5);
    // Six units differ from the nine that the learning cases write, so a row kept at revision 3
    // with new units is a real change.
    if (c.own_revision) old.choice.actors[own_] = actor(*c.own_revision, 6);
    const std::string old_text = seed(old, own_);
    const std::string old_record = read_file(record_path_);

    WriterLease lease = acquire_own(c.lease_purpose);
    UserModel changed = *lease.model;
    c.change(changed, own_, other_);
    PreparedModelWrite prepared = prepare(changed);
    // Copied now because the preparation is moved into the publication below.
    const std::string new_text = prepared.text;
    auto published = check_model_publication(std::move(lease), std::move(prepared), c.publish_as);

    if (c.outcome == Signed::Refused) {
      ASSERT_FALSE(published.has_value());
      EXPECT_EQ(published.error(), (ModelError{ModelErrorKind::InvalidData, c.error}));
      // A refusal must come before any lasting write: record and model keep their old bytes and no
      // staged file stays.
      EXPECT_EQ(read_file(record_path_), old_record);
      EXPECT_EQ(read_file(model_path_), old_text);
      EXPECT_EQ(staged_leftovers(), std::vector<std::string>{});
      continue;
    }
    ASSERT_TRUE(published.has_value()) << published.error().message;
    if (c.outcome == Signed::ByLeaseWriter) {
      EXPECT_EQ(published->after_writer, own_);
    } else {
      // A new writer stays within the same installation: the first part of the name is kept and
      // only the rest is new. The length is 3 + 64 + 1 + 64 = 132, and no actor row exists under
      // the name yet.
      EXPECT_NE(published->after_writer, own_);
      EXPECT_TRUE(published->after_writer.starts_with("w1:" + hex_lower(identity_.id) + ":"));
      EXPECT_EQ(published->after_writer.size(), 132u);
      EXPECT_FALSE(published->prepared.model->choice.actors.contains(published->after_writer));
    }
    // At this stage the record already names both checkpoints while the model file is still the
    // old one, because the rename belongs to the next stage.
    EXPECT_EQ(read_file(record_path_), pending_record(own_, old_text, published->after_writer, new_text));
    EXPECT_EQ(read_file(model_path_), old_text);
  }
}

TEST_F(ModelPublication, PreparationsThatDoNotFitTheLeaseAreRefused) {
  struct Case {
    const char* name;
    // Alters the leased model before it is prepared, so the preparation disagrees with the lease
    // in exactly one respect.
    std::function<UserModel(UserModel)> prepared_as;
    const char* error;
  };
  const Case cases[] = {
      {"memory-only", [](UserModel m) { m.attachment.reset(); return m; },
       "memory-only preparation cannot acquire a writer permit"},
      {"other destination",
       [&](UserModel m) { m.attachment->destination = model_path_.parent_path() / "other.json"; return m; },
       "prepared model destination differs from writer lease"},
      {"incognito", [](UserModel m) { m.incognito = true; return m; }, "prepared model changed its attachment policy"},
      {"case folding", [](UserModel m) { m.case_fold = true; return m; },
       "prepared model changed its attachment policy"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string old_text = seed(UserModel{}, own_);
    const std::string old_record = read_file(record_path_);
    WriterLease lease = acquire_own(TransactionPurpose::ExplicitFeedback);
    PreparedModelWrite prepared = prepare(c.prepared_as(*lease.model));
    auto published =
        check_model_publication(std::move(lease), std::move(prepared), TransactionPurpose::ExplicitFeedback);
    ASSERT_FALSE(published.has_value());
    EXPECT_EQ(published.error().message, c.error);
    EXPECT_EQ(read_file(record_path_), old_record);
    EXPECT_EQ(read_file(model_path_), old_text);
    EXPECT_EQ(staged_leftovers(), std::vector<std::string>{});
  }
}

TEST_F(ModelPublication, HandEditAfterAcquisitionFailsBeforeAnythingIsWritten) {
  seed(UserModel{}, own_);
  const std::string old_record = read_file(record_path_);
  WriterLease lease = acquire_own(TransactionPurpose::ExplicitFeedback);
  UserModel changed = *lease.model;
  changed.unigrams["你好"] = 1;
  PreparedModelWrite prepared = prepare(changed);
  const std::string edited = R"({"edited": "by hand"})";
  // The edit falls between acquisition and publication, so the file no longer hashes to the image
  // held by the lease.
  write_file(model_path_, edited);

  auto published = check_model_publication(std::move(lease), std::move(prepared), TransactionPurpose::ExplicitFeedback);
  ASSERT_FALSE(published.has_value());
  EXPECT_EQ(published.error(),
            (ModelError{ModelErrorKind::InvalidData, "model changed outside its held writer lease"}));
  EXPECT_EQ(read_file(record_path_), old_record);
  // The edit itself has to survive; a publication that went ahead would overwrite it.
  EXPECT_EQ(read_file(model_path_), edited);
  EXPECT_EQ(staged_leftovers(), std::vector<std::string>{});
}

TEST_F(ModelPublication, SuccessfulCommitSealsTheRecordSwitchesTheSlotAndSnapshotsTheFiles) {
  std::string old_text;
  PublishedModel published = published_word(TransactionPurpose::ExplicitFeedback, old_text);
  // The text and the model pointer are saved here because published is moved away by the commit.
  const std::string new_text = published.prepared.text;
  auto old_model = std::make_shared<const UserModel>();
  std::shared_ptr<const UserModel> slot = old_model;
  auto new_model = published.prepared.model;

  auto committed = store_commit_target(std::move(published), slot);
  ASSERT_TRUE(committed.has_value()) << committed.error().error.message;
  // The slot switches as soon as the rename succeeds, before the record is sealed.
  EXPECT_EQ(slot, new_model);
  // The replaced model is handed back and so stays alive as long as the commit result holds it.
  EXPECT_EQ(committed->previous, old_model);
  EXPECT_EQ(committed->directory, model_path_.parent_path());
  CommitOutcome outcome = finish_store_commit(std::move(*committed));

  EXPECT_EQ(outcome.kind, 1);
  EXPECT_FALSE(outcome.recovery.has_value());
  StoreCommitReport report = store_commit_message(outcome);
  EXPECT_EQ(report.code, 0);
  EXPECT_EQ(report.text, "");
  EXPECT_EQ(read_file(model_path_), new_text);
  // Sealing turns the pending record into a clean one that names the new image; feedback keeps the
  // writer.
  const std::string sealed = clean_record(own_, new_text);
  EXPECT_EQ(read_file(record_path_), sealed);
  EXPECT_EQ(staged_leftovers(), std::vector<std::string>{});

  ASSERT_TRUE(outcome.snapshot.has_value());
  EXPECT_EQ(outcome.snapshot->model_path, model_path_);
  EXPECT_EQ(outcome.snapshot->model_file, WriterFileData{new_text.size()});
  EXPECT_EQ(outcome.snapshot->record_path, record_path_);
  EXPECT_EQ(outcome.snapshot->record_file, WriterFileData{sealed.size()});
  EXPECT_EQ(outcome.snapshot->writer, own_);
  EXPECT_EQ(outcome.snapshot->image, sha256_bytes(as_bytes(std::string_view(new_text))));

  // The next writer finds the sealed checkpoint as it is.
  WriterLease next = acquire(TransactionPurpose::ReadOnly);
  // Proves that the sealed record and the renamed file agree, since a fresh acquisition needs no
  // recovery.
  EXPECT_EQ(next.acquisition_case, 0);
  EXPECT_EQ(next.writer, own_);
}

TEST_F(ModelPublication, ResetCommitSealsUnderTheNewWriter) {
  UserModel old;
  old.unigrams["世界"] = 2;
  seed(old, own_);
  WriterLease lease = acquire_own(TransactionPurpose::Reset);
  UserModel cleared = *lease.model;
  cleared.unigrams.clear();
  auto published = check_model_publication(std::move(lease), prepare(cleared), TransactionPurpose::Reset);
  ASSERT_TRUE(published.has_value()) << published.error().message;
  const std::string after = published->after_writer;
  EXPECT_NE(after, own_);
  const std::string new_text = published->prepared.text;
  // The slot may start empty; nothing here depends on a previous model.
  std::shared_ptr<const UserModel> slot;
  auto committed = store_commit_target(std::move(*published), slot);
  ASSERT_TRUE(committed.has_value());
  CommitOutcome outcome = finish_store_commit(std::move(*committed));
  // The record changes hands at sealing: its checkpoint names the new writer and no longer own_.
  EXPECT_EQ(read_file(record_path_), clean_record(after, new_text));
  ASSERT_TRUE(outcome.snapshot.has_value());
  EXPECT_EQ(outcome.snapshot->writer, after);
}

TEST_F(ModelPublication, FailedRenameKeepsTheOldFileRecordAndSlot) {
  std::string old_text;
  PublishedModel published = published_word(TransactionPurpose::ExplicitFeedback, old_text);
  // The staged file vanishing is a rename failure that leaves the destination alone.
  fs::remove(*published.prepared.staged->staging_path());
  auto old_model = std::make_shared<const UserModel>();
  std::shared_ptr<const UserModel> slot = old_model;

  auto committed = store_commit_target(std::move(published), slot);
  ASSERT_FALSE(committed.has_value());
  EXPECT_EQ(slot, old_model);
  // Saved first because the error object, which also carries what the rollback needs, is moved
  // into rollback_publication().
  const std::string rename_error = committed.error().error.message;
  ModelError error = rollback_publication(std::move(committed.error()));

  // When the rollback succeeds, the caller gets the rename error alone, with nothing added to it.
  EXPECT_EQ(error.message, rename_error);
  EXPECT_NE(error.message.find("No such file"), std::string::npos) << error.message;
  EXPECT_EQ(read_file(model_path_), old_text);
  // The rollback replaces the pending record with a clean one for the old writer and image, which
  // is the state before publication.
  EXPECT_EQ(read_file(record_path_), clean_record(own_, old_text));
  EXPECT_EQ(staged_leftovers(), std::vector<std::string>{});
}

TEST_F(ModelPublication, FailedRenameAndFailedRollbackAreReportedTogether) {
  std::string old_text;
  PublishedModel published = published_word(TransactionPurpose::ExplicitFeedback, old_text);
  const std::string pending = read_file(record_path_);
  // A folder in the model's place refuses the rename, and the rollback cannot find the old image.
  fs::remove(model_path_);
  fs::create_directory(model_path_);
  // A file cannot be renamed over a folder on POSIX systems, and with the old file gone its image
  // cannot be confirmed either.
  write_file(model_path_ / "inside", "x");
  std::shared_ptr<const UserModel> slot;

  auto committed = store_commit_target(std::move(published), slot);
  ASSERT_FALSE(committed.has_value());
  const ModelError rename_error = committed.error().error;
  ModelError error = rollback_publication(std::move(committed.error()));

  EXPECT_EQ(error.kind, rename_error.kind);
  // Only the prefix is compared, since the text after it depends on why the rollback failed.
  EXPECT_TRUE(error.message.starts_with("model was not committed: " + rename_error.message +
                                        "; ownership recovery required: "))
      << error.message;
  // The record stays pending when the old image cannot be confirmed, so the two checkpoints remain
  // on disk for a later recovery.
  EXPECT_EQ(read_file(record_path_), pending);
  EXPECT_EQ(slot, nullptr);
  EXPECT_EQ(staged_leftovers(), std::vector<std::string>{});
}

TEST_F(ModelPublication, UnflushableFolderLeavesDurabilityAndRecoveryToReport) {
  std::string old_text;
  PublishedModel published = published_word(TransactionPurpose::ExplicitFeedback, old_text);
  const std::string pending = read_file(record_path_);
  std::shared_ptr<const UserModel> slot;
  auto committed = store_commit_target(std::move(published), slot);
  ASSERT_TRUE(committed.has_value());
  // Moving the folder away after the rename makes both the folder flush and the sealing fail.
  fs::rename(dir_ / "user", dir_ / "moved");

  // The rename is already done, so the failures from here on cannot undo the commit. They are
  // collected in the outcome.
  CommitOutcome outcome = finish_store_commit(std::move(*committed));
  EXPECT_EQ(outcome.kind, 2);
  ASSERT_TRUE(outcome.durability.has_value());
  ASSERT_TRUE(outcome.recovery.has_value());
  EXPECT_FALSE(outcome.snapshot.has_value());
  StoreCommitReport report = store_commit_message(outcome);
  // Code 3 means committed with something to report, in contrast to 0 for a full success and -1
  // for no commit.
  EXPECT_EQ(report.code, 3);
  EXPECT_EQ(report.text, "model file store committed; durability unconfirmed: " + outcome.durability->message +
                             "; ownership recovery required: " + outcome.recovery->message);
  EXPECT_NE(outcome.durability->message.find("No such file"), std::string::npos);
  // Sealing looked for the record at its old path, so the moved copy still shows the pending
  // phase.
  EXPECT_EQ(read_file(dir_ / "moved" / record_path_.filename()), pending);
}

TEST_F(ModelPublication, StepHookSeesThePendingRecordThenTheRenamedFile) {
  UserModel old;
  const std::string old_text = seed(old, own_);
  WriterLease lease = acquire_own(TransactionPurpose::ExplicitFeedback);
  UserModel changed = *lease.model;
  changed.unigrams["你好"] = 3;
  PreparedModelWrite prepared = prepare(changed);
  const std::string new_text = prepared.text;

  struct Seen {
    std::string step, model, record;
  };
  std::vector<Seen> seen;
  // The hook reads both files at the moment of each step, which captures states that are gone once
  // the commit has finished.
  set_publication_step_hook([&](std::string_view step) {
    seen.push_back({std::string(step), read_file(model_path_), read_file(record_path_)});
  });
  auto published = check_model_publication(std::move(lease), std::move(prepared), TransactionPurpose::ExplicitFeedback);
  ASSERT_TRUE(published.has_value());
  std::shared_ptr<const UserModel> slot;
  auto committed = store_commit_target(std::move(*published), slot);
  ASSERT_TRUE(committed.has_value());
  finish_store_commit(std::move(*committed));

  const std::string pending = pending_record(own_, old_text, own_, new_text);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].step, "pending-written");
  // The pending record goes to disk before the model changes. An interruption on either side of
  // the rename then leaves a file that matches one of the two recorded images.
  EXPECT_EQ(seen[0].model, old_text);
  EXPECT_EQ(seen[0].record, pending);
  EXPECT_EQ(seen[1].step, "renamed");
  EXPECT_EQ(seen[1].model, new_text);
  // The rename alone does not seal the record; that is left to finish_store_commit().
  EXPECT_EQ(seen[1].record, pending);
  EXPECT_EQ(read_file(record_path_), clean_record(own_, new_text));
}

TEST_F(ModelPublication, MemoryOnlyOutcomeIsAFailedCommit) {
  const std::string old_text = seed(UserModel{}, own_);
  WriterLease lease = acquire_own(TransactionPurpose::AutomaticLearning);
  UserModel changed = *lease.model;
  // Without an attachment there is no destination, so preparation stages no file.
  changed.attachment.reset();
  auto prepared =
      commit_model_text(std::make_shared<UserModel>(changed), TransactionPurpose::AutomaticLearning, kClock);
  ASSERT_TRUE(prepared.has_value());
  ASSERT_FALSE(prepared->staged.has_value());
  auto new_model = prepared->model;
  // Built by hand because check_model_publication() refuses a memory-only preparation and would
  // never return such a value.
  PublishedModel published{std::move(*prepared), {}, std::move(lease), own_};
  std::shared_ptr<const UserModel> slot;

  auto committed = store_commit_target(std::move(published), slot);
  ASSERT_TRUE(committed.has_value());
  // The slot takes the new model even though nothing reaches the disk, so only the outcome's kind
  // reveals the failed store.
  EXPECT_EQ(slot, new_model);
  CommitOutcome outcome = finish_store_commit(std::move(*committed));
  EXPECT_EQ(outcome.kind, 0);
  StoreCommitReport report = store_commit_message(outcome);
  EXPECT_EQ(report.code, -1);
  EXPECT_EQ(report.text, "model file store commit: persistent store produced a memory-only outcome");
  EXPECT_EQ(read_file(model_path_), old_text);
  EXPECT_EQ(read_file(record_path_), clean_record(own_, old_text));
}

TEST(StoreCommitMessage, CodesAndTextsOfEachOutcome) {
  const ModelError durability{ModelErrorKind::Platform, "Input/output error (os error 5)"};
  const ModelError recovery{ModelErrorKind::InvalidData, "model changed outside its held writer lease"};
  struct Case {
    int kind;
    std::optional<ModelError> durability, recovery;
    int code;
    const char* text;
  };
  // Kind 1 has no durability error and kind 2 carries one. A recovery error alone is enough to
  // raise the code from 0 to 3, and when both are present durability is named first. Kind 0 gives
  // -1 with a fixed text, whatever recovery error is set.
  const Case cases[] = {
      {1, std::nullopt, std::nullopt, 0, ""},
      {1, std::nullopt, recovery, 3,
       "model file store committed; ownership recovery required: model changed outside its held writer lease"},
      {2, durability, std::nullopt, 3,
       "model file store committed; durability unconfirmed: Input/output error (os error 5)"},
      {2, durability, recovery, 3,
       "model file store committed; durability unconfirmed: Input/output error (os error 5); ownership recovery "
       "required: model changed outside its held writer lease"},
      {0, std::nullopt, recovery, -1, "model file store commit: persistent store produced a memory-only outcome"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    StoreCommitReport report = store_commit_message({c.kind, c.durability, c.recovery, std::nullopt});
    EXPECT_EQ(report.code, c.code);
    EXPECT_EQ(report.text, c.text);
  }
}

TEST_F(ModelPublication, UnchangedModelTextAndLeaseChecks) {
  const std::string text = seed(UserModel{}, own_);
  const std::string record = read_file(record_path_);
  WriterLease lease = acquire_own(TransactionPurpose::ReadOnly);

  auto read = check_model_unchanged(lease);
  // A match with the lease's image returns the file's text, which spares the caller a second read.
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(*read, text);
  ASSERT_TRUE(verify_writer_lease(lease).has_value());
  auto snapshot = read_writer_records(lease);
  ASSERT_TRUE(snapshot.has_value());
  EXPECT_EQ(snapshot->model_file, WriterFileData{text.size()});
  EXPECT_EQ(snapshot->record_file, WriterFileData{read_file(record_path_).size()});
  EXPECT_EQ(snapshot->writer, own_);

  // The byte 0xFF makes the text invalid UTF-8 and also changes its hash, so two checks could
  // fail.
  const std::string bad = "{\"n\": \"\xff\"}";
  write_file(model_path_, bad);
  const ModelError changed{ModelErrorKind::InvalidData, "model changed outside its held writer lease"};
  // The image is compared first, so the changed file is reported and not its encoding.
  EXPECT_EQ(check_model_unchanged(lease).error(), changed);
  EXPECT_EQ(verify_writer_lease(lease).error(), changed);
  EXPECT_EQ(read_writer_records(lease).error(), changed);

  // Giving the lease the hash of the bad bytes gets past the image comparison and reaches the
  // UTF-8 check. The seven characters before the byte take indexes 0 to 6, which puts the error at
  // index 7.
  lease.image = sha256_bytes(as_bytes(std::string_view(bad)));
  EXPECT_EQ(check_model_unchanged(lease).error(),
            (ModelError{ModelErrorKind::InvalidData, "invalid utf-8 sequence of 1 bytes from index 7"}));

  fs::remove(model_path_);
  // A lease without an image expects no file, so an absent model counts as unchanged and gives an
  // empty optional, not an error.
  lease.image.reset();
  auto absent = check_model_unchanged(lease);
  ASSERT_TRUE(absent.has_value());
  EXPECT_EQ(*absent, std::nullopt);
  auto records = read_writer_records(lease);
  ASSERT_TRUE(records.has_value());
  EXPECT_EQ(records->model_file, std::nullopt);
  // These checks only read: the record still has the bytes seeded at the start.
  EXPECT_EQ(read_file(record_path_), record);
}

}  // namespace
}  // namespace tavn
