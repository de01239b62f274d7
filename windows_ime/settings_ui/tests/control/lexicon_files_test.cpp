// SPDX-License-Identifier: Apache-2.0
// The personal dictionary's four operations over a test's packs folder and a scripted service on a
// socket: the two exports with and without a stored dictionary, the import that tells a file the
// store refuses from a write the store refuses, and the clearing that the service does or that
// runs here when the service does not.
#include "control/lexicon_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

#include "lexicon_fixture_models.h"
#include "loopback_route.h"
#include "model/filled_text.h"

namespace tavn::settings_control {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testdata::read_file;
using testdata::write_file;
using testing::FixtureWord;

// Compared byte for byte with the exported file, so the order of the fields and the lack of spaces
// matter.
constexpr std::string_view kEmptyZh = R"({"v":1,"lang":"zh","n":0,"uni":{},"bi":{}})";

// The words of a map's keys.
std::vector<std::string> keys_of(const std::map<std::string, std::string>& words) {
  // The map iterates in key order, so the result is sorted and expected lists have to be written
  // sorted too.
  std::vector<std::string> out;
  for (const auto& [word, count] : words) out.push_back(word);
  return out;
}

// The reply to a control request: ok says whether the service did it, and the message carries its
// reason when it did not.
Response ack(bool ok, std::string message = {}) {
  return Response{response::ControlAck{ok, std::move(message), std::nullopt, std::nullopt}};
}

class LexiconFilesTest : public testing::LoopbackRouteTest {
 protected:
  // The base goes first because out_ is built from dir_.
  void SetUp() override {
    LoopbackRouteTest::SetUp();
    out_ = dir_ / "out";
    fs::create_directories(out_);
    // No mask, so that the mode an exported file is made with shows as it is.
    previous_mask_ = ::umask(0);
  }
  // The mask belongs to the whole process, so it is put back for the tests that follow.
  void TearDown() override {
    ::umask(previous_mask_);
    LoopbackRouteTest::TearDown();
  }

  // Only named here, not created; a test that needs the folder before anything is stored makes it
  // itself.
  fs::path packs() const { return dir_ / "packs"; }
  // Built anew at each call, with the route as it is at that time.
  LexiconPlace place() const { return LexiconPlace{packs(), route()}; }
  void store(const std::vector<FixtureWord>& words, Language language = Language::Zh) {
    testing::store_words(packs(), language, words, log_);
  }
  // Empty when the language has no stored model, which differs from a model without words.
  std::optional<std::string> stored(Language language = Language::Zh) {
    return testing::stored_text(packs(), language, log_);
  }
  std::vector<std::string> stored_words(Language language = Language::Zh) {
    return keys_of(testing::stored_words(packs(), language, log_));
  }
  // The store's ownership lock made a folder: no lease on the model can be taken.
  void refuse_ownership() {
    // Whatever is at the lock's path has to go first, since create_directories cannot put a folder
    // over a regular file. It makes the missing parents as well.
    const fs::path lock = packs() / ".user" / ".zh_user.json.ownership.lock";
    fs::remove(lock);
    fs::create_directories(lock);
  }
  // The folder is empty, so a plain remove is enough. Has to run before stored() is used again, as
  // reading the store needs the lease too.
  void allow_ownership() { fs::remove(packs() / ".user" / ".zh_user.json.ownership.lock"); }

  // Builds the expected message in the same way for each failure: the catalog's English sentence
  // for the key with the detail put into it.
  static std::string failed(std::string_view key, std::string_view detail) {
    return settings_model::ui_text_format(ui_string_tables(UiLanguage::En), key, {detail});
  }
  // Names in the folder of the exported files, so a temporary left behind shows.
  std::vector<std::string> out_entries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(out_)) names.push_back(entry.path().filename().string());
    // A directory is listed in no fixed order, so the names are sorted before they are compared.
    std::ranges::sort(names);
    return names;
  }

  // The English tables are handed to the operations, so most expected messages can be written out
  // as plain English.
  const UiTables texts_ = ui_string_tables(UiLanguage::En);
  fs::path out_;  // the folder the user picks files in

 private:
  mode_t previous_mask_ = 0;
};

using Export = LexiconOutcome (*)(const LexiconPlace&, const UiTables&, Language, const fs::path&);

// Both exports have one signature, so a rule they share is tested by running the same steps over
// this table.
struct ExportKind {
  const char* name;
  Export run;
  std::string empty_content;  // of a language that never learned
};
const ExportKind kExports[] = {
    {"json", export_lexicon_json, std::string(kEmptyZh)},
    {"readable", export_lexicon_text, "# word\tfreq\n"},
};

TEST_F(LexiconFilesTest, ALanguageThatNeverLearnedIsExportedIntoANewOrEmptyFile) {
  for (const ExportKind& kind : kExports) {
    for (const bool existing : {false, true}) {
      SCOPED_TRACE(std::string(kind.name) + (existing ? ", empty file" : ", new file"));
      const fs::path file = out_ / "dictionary";
      // Each round starts without the file; the second export would otherwise meet the content the
      // first one wrote and be refused.
      fs::remove(file);
      if (existing) write_file(file, "");
      const LexiconOutcome outcome = kind.run(place(), texts_, Language::Zh, file);
      ASSERT_TRUE(outcome.has_value()) << outcome.error();
      EXPECT_EQ(*outcome, text_of("msg.saved"));
      // With nothing learned the file still gets a complete, empty document of its kind: the JSON
      // with n at 0, or the heading line alone.
      EXPECT_EQ(read_file(file), kind.empty_content);
      // With the mask at 0 these are the bits the export itself asked for.
      EXPECT_EQ(fs::status(file).permissions(), fs::perms(0644));
      // The exported file is the only entry, so no temporary is left next to it.
      EXPECT_EQ(out_entries(), std::vector<std::string>{"dictionary"});
    }
  }
  EXPECT_FALSE(stored().has_value()) << "an export writes no model";
  // The language's code names it.
  ASSERT_TRUE(export_lexicon_json(place(), texts_, Language::MnCyrl, out_ / "mn.json"));
  // Same shape as the empty Chinese export with only the code changed, so the code comes from the
  // language asked for and not from a fixed text.
  EXPECT_EQ(read_file(out_ / "mn.json"), R"({"v":1,"lang":"mn_cyrl","n":0,"uni":{},"bi":{}})");
}

TEST_F(LexiconFilesTest, ALanguageThatNeverLearnedLeavesAFileWithContentIntact) {
  // One message inside another: the invalid format is the detail of the failed read.
  const std::string refused = failed("msg.ctl.read_failed", text_of("msg.lexicon.bad_json"));
  // Pins the wording itself. Without this line a wrong catalog entry would change both sides of
  // the later comparison alike.
  EXPECT_EQ(refused, "Could not read the file: The dictionary file format is invalid");
  for (const ExportKind& kind : kExports) {
    SCOPED_TRACE(kind.name);
    const fs::path file = out_ / "mine.txt";
    // One byte is enough to count as content.
    write_file(file, "x");
    const LexiconOutcome outcome = kind.run(place(), texts_, Language::Zh, file);
    ASSERT_FALSE(outcome.has_value());
    EXPECT_EQ(outcome.error(), refused);
    // The refusal has to come before the file is opened for writing, or the byte would already be
    // gone.
    EXPECT_EQ(read_file(file), "x");
    EXPECT_EQ(out_entries(), std::vector<std::string>{"mine.txt"});
  }
}

TEST_F(LexiconFilesTest, AStoredDictionaryReplacesAnyFileAsTheStoreGivesIt) {
  store({{"learned", 4.0}});
  // Taken before the export, so the file is compared with what the store held and not with a
  // second export.
  const std::optional<std::string> snapshot = stored();
  ASSERT_TRUE(snapshot.has_value());
  const fs::path file = out_ / "TavnType-lexicon-zh.json";
  // Content is no obstacle here: only a language without a stored dictionary leaves a filled file
  // alone.
  write_file(file, "an older export");
  const LexiconOutcome outcome = export_lexicon_json(place(), texts_, Language::Zh, file);
  ASSERT_TRUE(outcome.has_value()) << outcome.error();
  EXPECT_EQ(*outcome, "Saved");
  EXPECT_EQ(read_file(file), *snapshot);
  // Guards the comparison above, which would also hold for two texts that lack the word.
  EXPECT_NE(snapshot->find("\"learned\""), std::string::npos);
  EXPECT_EQ(fs::status(file).permissions(), fs::perms(0644));
  EXPECT_EQ(out_entries(), std::vector<std::string>{"TavnType-lexicon-zh.json"});
}

TEST_F(LexiconFilesTest, TheReadableListOfAStoredDictionaryIsByCountThenShownText) {
  // The third value of "a" is its shown text, so it is listed as "zz". The 2.5 of "d" tests the
  // rounding.
  store({{"b", 3.0}, {"a", 3.0, "zz"}, {"c", 7.0}, {"d", 2.5}});
  const fs::path file = out_ / "words.txt";
  // Longer than the new list, so old lines left at the end would show.
  write_file(file, "an older list with more lines than the new one\n\n\n\n\n\n\n\n");
  const LexiconOutcome outcome = export_lexicon_text(place(), texts_, Language::Zh, file);
  ASSERT_TRUE(outcome.has_value()) << outcome.error();
  EXPECT_EQ(*outcome, "Saved");
  // 2.5 is written as 3, and the order follows the rounded count: "d" stands between "b" and "zz"
  // among the threes. By the raw counts it would come last. Ties go by shown text, which is why
  // the word "a" comes at the end as "zz".
  EXPECT_EQ(read_file(file), "# word\tfreq\nc\t7\nb\t3\nd\t3\nzz\t3\n");
  EXPECT_EQ(fs::status(file).permissions(), fs::perms(0644));
}

TEST_F(LexiconFilesTest, ExportsAskTheServiceToFlushFirstAndGoOnWithoutIt) {
  store({{"learned", 1.0}});
  for (const ExportKind& kind : kExports) {
    SCOPED_TRACE(kind.name);
    serve(ack(true));
    ASSERT_TRUE(kind.run(place(), texts_, Language::Zh, out_ / kind.name));
    // The flush is the only request. An export changes no model, so the service is not told to
    // reload.
    EXPECT_EQ(control_actions(), std::vector<ControlAction>{control_action::FlushUserModels{}});
    // A service that refuses the flush changes nothing either.
    serve(ack(false, "busy"));
    // The target now holds the first export, and with a stored dictionary it is simply replaced.
    EXPECT_EQ(kind.run(place(), texts_, Language::Zh, out_ / kind.name), LexiconOutcome("Saved"));
    stop_serving();
    // Without a service the store's files are read as they are; the outcome does not mention the
    // missing flush.
    EXPECT_EQ(kind.run(place(), texts_, Language::Zh, out_ / kind.name), LexiconOutcome("Saved"));
  }
  EXPECT_EQ(read_file(out_ / "readable"), "# word\tfreq\nlearned\t1\n");
}

TEST_F(LexiconFilesTest, AnExportTheStoreCannotReadWritesNothing) {
  store({{"learned", 1.0}});
  // Done after the words are stored, since storing needs the lease as well.
  refuse_ownership();
  for (const ExportKind& kind : kExports) {
    SCOPED_TRACE(kind.name);
    const LexiconOutcome outcome = kind.run(place(), texts_, Language::Zh, out_ / "never");
    ASSERT_FALSE(outcome.has_value());
    EXPECT_TRUE(outcome.error().starts_with("Could not read the file: ")) << outcome.error();
    // Longer than the bare prefix, so the reason for the failure follows it.
    EXPECT_GT(outcome.error().size(), std::string_view("Could not read the file: ").size());
  }
  // Checked after both kinds: neither the target nor a temporary was made.
  EXPECT_TRUE(out_entries().empty());
}

TEST_F(LexiconFilesTest, AFileTheStoreRefusesIsInvalidAndChangesNothing) {
  store({{"kept", 2.0}});
  const std::optional<std::string> before = stored();
  std::string with_nul = testing::fixture_model_text(Language::Zh, {{"new", 1.0}});
  // Goes in just before the closing brace, between two tokens, so the NUL is the only thing wrong
  // with the text. The length of 2 is given because a string built from the literal alone would
  // end at the NUL and be empty.
  with_nul.insert(with_nul.size() - 1, std::string("\0 ", 2));
  struct Case {
    const char* what;
    std::string text;
  };
  // Three cases are well-formed JSON and are refused for what they say, a language or a version
  // that does not fit. The plain list is what the readable export writes, which cannot be imported
  // again.
  const Case cases[] = {
      {"a NUL character", with_nul},
      {"another language's empty export", empty_dictionary_text(Language::Mvf)},
      {"another language's dictionary", testing::fixture_model_text(Language::Latin, {{"word", 3.0}})},
      {"an unknown version", R"({"v":9,"lang":"zh","n":0,"uni":{},"bi":{}})"},
      {"no JSON", "word\t3\n"},
      {"an empty file", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write_file(out_ / "in.json", c.text);
    const LexiconOutcome outcome = import_lexicon_json(place(), texts_, Language::Zh, out_ / "in.json");
    ASSERT_FALSE(outcome.has_value());
    // The bare sentence, without "Could not read the file" before it: the file was read, but its
    // content was refused.
    EXPECT_EQ(outcome.error(), "The dictionary file format is invalid");
    // Checked after each case, so a partial import cannot hide behind a later one.
    EXPECT_EQ(stored(), before);
  }
}

// A text the reader takes can still be one the merge refuses: here a writer's weights that differ
// from the stored ones at the same revision. That too is the file's fault, not a refused write.
std::string model_with_actor_weight(std::string_view coefficient) {
  // The coefficient is the only part that varies. Two texts from here share the writer "alpha" and
  // its revision "2", so different coefficients contradict each other.
  return R"({"v": 2, "lang": "zh", "ts": "2001-02-03 04:05:06", "n": 1.0, "uni": {"你好": 1.0}, "bi": {}, )"
         R"("display": {}, "zw": {}, "choice": {"featureContract":"tavn.choice.word-pair.v1","modelRevision":"4",)"
         R"("actors":{"alpha":{"revision":"2","words":{"你好":{"coefficient":")" +
         std::string(coefficient) +
         R"(","exponent":"-2"}},"pairs":{}}},"registeredReadings":{},"rejectedCandidates":{},"lastCommit":null}})";
}

TEST_F(LexiconFilesTest, AFileWhoseMergeTheStoreRefusesIsInvalid) {
  {
    // The handle lives in its own block, so it is given back before stored() and the import open
    // the same model.
    auto handle = user_model_dir(packs(), "zh", false, log_);
    ASSERT_TRUE(handle.has_value()) << handle.error();
    const std::string text = model_with_actor_weight("3");
    // Goes to the store directly, not through import_lexicon_json, so the starting state does not
    // depend on the function under test.
    ASSERT_EQ(model_store_import(handle->get(), text.c_str(), 0), kStoreDone) << take_engine_last_error();
  }
  const std::optional<std::string> before = stored();
  // Coefficient 5 against the stored 3, both at revision 2: neither is newer, so there is nothing
  // to choose by and the merge is refused.
  write_file(out_ / "in.json", model_with_actor_weight("5"));
  const LexiconOutcome outcome = import_lexicon_json(place(), texts_, Language::Zh, out_ / "in.json");
  ASSERT_FALSE(outcome.has_value());
  EXPECT_EQ(outcome.error(), "The dictionary file format is invalid");
  // The word itself is in both texts, so only a comparison of the whole model shows that the
  // weight stayed at 3.
  EXPECT_EQ(stored(), before);
}

TEST_F(LexiconFilesTest, NoExportGoesIntoTheStoresOwnFolder) {
  store({{"kept", 2.0}});
  const std::optional<std::string> before = stored();
  const fs::path model = packs() / ".user" / "zh_user.json";
  for (const ExportKind& kind : kExports) {
    SCOPED_TRACE(kind.name);
    // The first target exists and the second does not. Both are refused, so the rule is about the
    // folder and not about overwriting the model.
    for (const fs::path& target : {model, packs() / ".user" / "words.txt"}) {
      const LexiconOutcome outcome = kind.run(place(), texts_, Language::Zh, target);
      ASSERT_FALSE(outcome.has_value());
      // The detail is Chinese although the tables are English: only the sentence around it comes
      // from the catalog.
      EXPECT_EQ(outcome.error(), failed("msg.ctl.write_failed", "这是个人词库的存储文件夹，未写入"));
    }
    // The model was itself one of the targets, so it has to be the same text as before.
    EXPECT_EQ(stored(), before);
    EXPECT_FALSE(fs::exists(packs() / ".user" / "words.txt"));
  }
}

TEST_F(LexiconFilesTest, AFileThatCannotBeReadSaysWhy) {
  store({{"kept", 2.0}});
  const std::optional<std::string> before = stored();
  // The byte E9 is "é" in Latin-1. In UTF-8 it would open a longer sequence, but a quote follows.
  write_file(out_ / "latin1.json", "{\"uni\":{\"caf\xE9\":1}}");
  LexiconOutcome outcome = import_lexicon_json(place(), texts_, Language::Zh, out_ / "latin1.json");
  ASSERT_FALSE(outcome.has_value());
  // Index 12 counts bytes from 0: the opening {"uni":{" takes 0 to 8, "caf" takes 9 to 11, and the
  // bad byte is next.
  EXPECT_EQ(outcome.error(), "Could not read the file: invalid utf-8 sequence of 1 bytes from index 12");
  outcome = import_lexicon_json(place(), texts_, Language::Zh, out_ / "gone.json");
  ASSERT_FALSE(outcome.has_value());
  EXPECT_TRUE(outcome.error().starts_with("Could not read the file: ")) << outcome.error();
  // Error 2 is ENOENT. The text before it belongs to the system, so only the number is compared.
  EXPECT_NE(outcome.error().find("(os error 2)"), std::string::npos) << outcome.error();
  EXPECT_EQ(stored(), before);
}

TEST_F(LexiconFilesTest, AValidFileIsMergedAndTheServiceReloads) {
  store({{"kept", 2.0}});
  write_file(out_ / "in.json", testing::fixture_model_text(Language::Zh, {{"new", 5.0}}));
  serve(ack(true));
  const LexiconOutcome outcome = import_lexicon_json(place(), texts_, Language::Zh, out_ / "in.json");
  ASSERT_TRUE(outcome.has_value()) << outcome.error();
  EXPECT_EQ(*outcome, "Saved");
  // The stored word stays beside the new one: an import merges and does not replace.
  EXPECT_EQ(stored_words(), (std::vector<std::string>{"kept", "new"}));
  // The order matters. The flush comes first, so what the service has learned is in the store when
  // the file is merged; the reload comes last, so the service picks up the merged result.
  EXPECT_EQ(control_actions(),
            (std::vector<ControlAction>{control_action::FlushUserModels{}, control_action::Reload{}}));
  // An export of this language goes back in the same way, with no service at all.
  stop_serving();
  ASSERT_TRUE(export_lexicon_json(place(), texts_, Language::Zh, out_ / "back.json"));
  // The file holds the same words as the store, so importing it is a merge with itself and adds no
  // word.
  EXPECT_EQ(import_lexicon_json(place(), texts_, Language::Zh, out_ / "back.json"), LexiconOutcome("Saved"));
  EXPECT_EQ(stored_words(), (std::vector<std::string>{"kept", "new"}));
}

TEST_F(LexiconFilesTest, AWriteTheStoreRefusesIsShownAndNeverCalledInvalidOrDone) {
  store({{"kept", 2.0}});
  const std::optional<std::string> before = stored();
  // A valid file, so the failure below can come only from the store.
  write_file(out_ / "in.json", testing::fixture_model_text(Language::Zh, {{"new", 5.0}}));
  refuse_ownership();
  // The service refuses as well, so the clearing cannot succeed through it and has to try the
  // locked store.
  serve(ack(false, "refused"));
  const std::string_view write_failed = "Could not write the file: ";
  const LexiconOutcome imported = import_lexicon_json(place(), texts_, Language::Zh, out_ / "in.json");
  ASSERT_FALSE(imported.has_value());
  EXPECT_TRUE(imported.error().starts_with(write_failed)) << imported.error();
  // The prefix alone would leave the user without a reason.
  EXPECT_GT(imported.error().size(), write_failed.size()) << "the store's own text follows";
  const LexiconOutcome cleared = clear_lexicon(place(), texts_, Language::Zh);
  ASSERT_FALSE(cleared.has_value());
  EXPECT_TRUE(cleared.error().starts_with(write_failed)) << cleared.error();
  EXPECT_GT(cleared.error().size(), write_failed.size());
  // Nothing done, so the service is not told to read anything again.
  for (const ControlAction& action : control_actions()) {
    // A flush or a clearing request may be in the list, as both are sent before the store is
    // touched. A reload would claim a change that never happened.
    EXPECT_FALSE(std::holds_alternative<control_action::Reload>(action));
  }
  // The lease has to be possible again before the comparison, or stored() could not read the
  // model.
  allow_ownership();
  EXPECT_EQ(stored(), before);
}

TEST_F(LexiconFilesTest, ClearingIsTheServicesWhenItSaysDoneElseTheStoreIsResetHere) {
  struct Case {
    const char* what;
    std::optional<Response> reply;  // none: no service
    // True when clear_lexicon has to reset the store itself.
    bool cleared_here;
  };
  // The last reply carries true in its first field and still does not count as done: only a
  // positive acknowledgement leaves the clearing to the service.
  const Case cases[] = {
      {"no service", std::nullopt, true},
      {"the service clears", ack(true), false},
      {"the service refuses", ack(false, "未知词库语种"), true},
      {"a reply of another kind", Response{response::ControlResult{true, "", std::nullopt, std::nullopt, "", ""}},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Stored again for each case, because the case before may have emptied the model.
    store({{"learned", 3.0}, {"again", 1.0}});
    const std::optional<std::string> before = stored();
    if (c.reply) {
      serve(*c.reply);
    } else {
      stop_serving();
    }
    const LexiconOutcome outcome = clear_lexicon(place(), texts_, Language::Zh);
    ASSERT_TRUE(outcome.has_value()) << outcome.error();
    // The same message in each case: the user is not told who did the clearing.
    EXPECT_EQ(*outcome, "Personal dictionary cleared");
    if (c.cleared_here) {
      EXPECT_TRUE(stored_words().empty());
    } else {
      // The scripted service only answers and never touches the store, so an unchanged model shows
      // that the caller kept its hands off it.
      EXPECT_EQ(stored(), before) << "the service's writer clears its own model";
    }
    std::vector<ControlAction> expected;
    // No service gives an empty list, a service that clears gives the request alone, and one that
    // does not gives the request and then a reload, since the store changed behind its back. No
    // flush comes first: words about to be cleared need no saving.
    if (c.reply) expected.push_back(control_action::ClearUserModel{"zh"});
    if (c.reply && c.cleared_here) expected.push_back(control_action::Reload{});
    EXPECT_EQ(control_actions(), expected);
  }
}

// Whether the language's store holds a model without words; false whenever it cannot be read.
bool store_is_empty(const fs::path& packs) {
  // A log of its own, because this runs inside the service's handler while the test's thread is
  // busy with the clearing.
  testdata::CapturedLog quiet;
  auto store = user_model_dir(packs, "zh", false, quiet);
  // The clearing may hold the store at this moment. That counts as not yet empty, and the caller
  // asks again.
  if (!store) return false;
  auto snapshot = export_model_snapshot(store->get());
  // A missing model is not an empty one. The clearing leaves a model behind whose word map has no
  // members, and that is what is looked for.
  if (!snapshot || !*snapshot) return false;
  const auto parsed = parse_json(**snapshot);
  const JsonValue* uni = parsed ? parsed->find("uni") : nullptr;
  // The map has to be present and be an object, so a text of another shape does not pass as
  // cleared.
  return uni != nullptr && uni->is_object() && uni->members.empty();
}

TEST_F(LexiconFilesTest, AServiceThatNeverAnswersTheClearingLeavesItToTheStoreAfterThreeSeconds) {
  store({{"learned", 3.0}});
  std::string hello_ack;
  // Encoded in advance: the handler returns finished replies and does no encoding of its own.
  encode_response(response::HelloAck{kProtocolVersion, "tavn_service/test", true, {}}, hello_ack);
  std::string done;
  encode_response(ack(true), done);
  const auto start = std::chrono::steady_clock::now();
  // When the store was seen cleared while the service still held the request unanswered.
  auto cleared_after = std::make_shared<std::optional<std::chrono::steady_clock::duration>>();
  // Captures by value and shares cleared_after, so nothing the handler uses depends on the test's
  // local variables.
  serve_with([hello_ack, done, start, cleared_after, packs = packs()](const Request& request) -> std::optional<std::string> {
    // The greeting is answered, so the connection stands and the wait is for the clearing alone.
    if (std::holds_alternative<request::Hello>(request)) return hello_ack;
    const auto& action = std::get<request::Control>(request).action;
    // Other requests, such as the reload that follows, are answered at once and add nothing to the
    // measured time.
    if (!std::holds_alternative<control_action::ClearUserModel>(action)) return done;
    // Holds the request until the store is seen empty. The eight seconds end the loop if the
    // caller waits for the service without limit.
    while (std::chrono::steady_clock::now() - start < 8s) {
      if (store_is_empty(packs)) {
        *cleared_after = std::chrono::steady_clock::now() - start;
        break;
      }
      std::this_thread::sleep_for(20ms);
    }
    return std::nullopt;  // the connection closes unanswered
  });
  const LexiconOutcome outcome = clear_lexicon(place(), texts_, Language::Zh);
  ASSERT_TRUE(outcome.has_value()) << outcome.error();
  EXPECT_EQ(*outcome, "Personal dictionary cleared");
  EXPECT_TRUE(stored_words().empty());
  // Still empty if the loop ran out its eight seconds, which means the caller did not act while
  // its request was open.
  ASSERT_TRUE(cleared_after->has_value()) << "the store was cleared only after the service let go";
  EXPECT_GE(**cleared_after, 3s) << "the service had its three seconds first";
  // Leaves one and a half seconds beyond the wait for resetting the store and noticing it, at one
  // look every 20 ms.
  EXPECT_LT(**cleared_after, 4500ms);
  // The unanswered request is in the list too, since it was received. The reload follows because
  // the store was reset here.
  EXPECT_EQ(control_actions(),
            (std::vector<ControlAction>{control_action::ClearUserModel{"zh"}, control_action::Reload{}}));
}

TEST_F(LexiconFilesTest, AServiceThatNeverAnswersTheFlushHoldsAnExportThreeSecondsAtMost) {
  store({{"learned", 1.0}});
  // Let go by the test, or after eight seconds, so that a wait that is too long fails instead of hanging.
  auto released = std::make_shared<std::atomic<bool>>(false);
  std::string hello_ack;
  encode_response(response::HelloAck{kProtocolVersion, "tavn_service/test", true, {}}, hello_ack);
  serve_with([released, hello_ack](const Request& request) -> std::optional<std::string> {
    // Only the greeting gets an answer, so the flush is what the export waits for.
    if (std::holds_alternative<request::Hello>(request)) return hello_ack;
    const auto start = std::chrono::steady_clock::now();
    while (!*released && std::chrono::steady_clock::now() - start < 8s) std::this_thread::sleep_for(10ms);
    return std::nullopt;
  });
  const auto start = std::chrono::steady_clock::now();
  const LexiconOutcome outcome = export_lexicon_text(place(), texts_, Language::Zh, out_ / "words.txt");
  // Measured before the handler is let go, so the time is the export's own limit and not the
  // release.
  const auto waited = std::chrono::steady_clock::now() - start;
  *released = true;
  // A flush that runs out of time is treated like a service that refuses: the export goes on with
  // what the store has.
  EXPECT_EQ(outcome, LexiconOutcome("Saved"));
  EXPECT_EQ(read_file(out_ / "words.txt"), "# word\tfreq\nlearned\t1\n");
  EXPECT_GE(waited, 3s);
  EXPECT_LT(waited, 4500ms);
}

TEST_F(LexiconFilesTest, AStoreThatCannotBeOpenedIsNoFaultOfTheFile) {
  fs::create_directories(packs());
  // A regular file at this path means the folder cannot be created or opened, so each operation
  // fails before it reaches a model.
  write_file(packs() / ".user", "a file where the models' folder belongs");
  write_file(out_ / "in.json", testing::fixture_model_text(Language::Zh, {{"new", 5.0}}));
  const LexiconOutcome imported = import_lexicon_json(place(), texts_, Language::Zh, out_ / "in.json");
  ASSERT_FALSE(imported.has_value());
  // The import file is valid, so calling it invalid would send the user after the wrong cause. The
  // failure is reported on the side of the store.
  EXPECT_TRUE(imported.error().starts_with("Could not write the file: ")) << imported.error();
  const LexiconOutcome exported = export_lexicon_json(place(), texts_, Language::Zh, out_ / "out.json");
  ASSERT_FALSE(exported.has_value());
  // For an export the store is what is read, so the same broken folder is a failed read here and a
  // failed write for the import and the clearing.
  EXPECT_TRUE(exported.error().starts_with("Could not read the file: ")) << exported.error();
  EXPECT_FALSE(fs::exists(out_ / "out.json"));
  const LexiconOutcome cleared = clear_lexicon(place(), texts_, Language::Zh);
  ASSERT_FALSE(cleared.has_value());
  EXPECT_TRUE(cleared.error().starts_with("Could not write the file: ")) << cleared.error();
}

TEST_F(LexiconFilesTest, AnOlderLearningRecordIsBroughtInFirst) {
  // The older record lies in the packs folder itself, beside .user and not in it.
  const fs::path legacy = packs() / "zh_user.bin";
  struct Case {
    const char* what;
    std::function<LexiconOutcome()> run;
    // In sorted order, as keys_of gives them. The import expects both words, which shows that the
    // older record and the file are merged.
    std::vector<std::string> words_after;
  };
  const Case cases[] = {
      {"json export", [&] { return export_lexicon_json(place(), texts_, Language::Zh, out_ / "out.json"); }, {"older"}},
      {"readable export", [&] { return export_lexicon_text(place(), texts_, Language::Zh, out_ / "out.txt"); },
       {"older"}},
      {"import", [&] { return import_lexicon_json(place(), texts_, Language::Zh, out_ / "in.json"); },
       {"new", "older"}},
      {"clear", [&] { return clear_lexicon(place(), texts_, Language::Zh); }, {}},
  };
  write_file(out_ / "in.json", testing::fixture_model_text(Language::Zh, {{"new", 5.0}}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The whole folder goes, so each operation is the first to meet the older record and has to
    // bring it in by itself.
    fs::remove_all(packs());
    fs::create_directories(packs());
    write_file(legacy, testing::fixture_model_text(Language::Zh, {{"older", 6.0}}));
    const LexiconOutcome outcome = c.run();
    ASSERT_TRUE(outcome.has_value()) << outcome.error();
    // The older file is gone after each operation, so its words are not left in a second place.
    // This matters most for the clearing, where "older" would otherwise survive.
    EXPECT_FALSE(fs::exists(legacy));
    EXPECT_EQ(stored_words(), c.words_after);
  }
  // Read after the loop, which empties only the packs folder; the exported files are in out_. They
  // show that the older word was brought in before the export and not after it.
  EXPECT_EQ(read_file(out_ / "out.txt"), "# word\tfreq\nolder\t6\n");
  EXPECT_NE(read_file(out_ / "out.json").find("\"older\""), std::string::npos);
}

TEST_F(LexiconFilesTest, TextsAreInTheLanguageOfTheAction) {
  // The language of the messages and the language of the dictionary are separate arguments; only
  // the first changes here.
  const UiTables zh = ui_string_tables(UiLanguage::Zh);
  // Nothing is stored in this test, so a file with content is enough to bring about the refusal.
  write_file(out_ / "full.txt", "x");
  const LexiconOutcome refused = export_lexicon_json(place(), zh, Language::Zh, out_ / "full.txt");
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error(), "读取文件失败：词库文件格式不正确");
  // Clearing a language that never learned succeeds as well, with the usual message.
  EXPECT_EQ(clear_lexicon(place(), zh, Language::Zh), LexiconOutcome("个人词库已清空"));
}

}  // namespace
}  // namespace tavn::settings_control
