// SPDX-License-Identifier: Apache-2.0
// The personal dictionary's actions from the settings window: each operation of a DictionaryFile
// on the file the dialog gave, the confirmed clearing done by the service or here, and the toast
// that says which, an error flagged as one.
#include "window/lexicon_works.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../control/lexicon_fixture_models.h"
#include "data_file_work_fixture.h"
#include "scripted_file_dialog.h"
#include "socket_job_route.h"

namespace tavn::settings_window {
namespace {

namespace fs = std::filesystem;
using settings_control::testing::FixtureWord;
using testdata::read_file;
using testdata::write_file;

// Each test stores words under dir_, scripts what the file dialog answers and what the service
// replies, then lets run() carry one action through the dispatcher. What it checks is the toast
// text, the files in the picked folder, the store read back, and the actions the service received.
// ack() builds the single reply a SocketJobRoute gives to everything it is asked, so a test's
// service either agrees throughout or refuses throughout. Where the error flag itself matters, the
// work function is called directly, since run() gives back only the text.
Response ack(bool ok, std::string message = {}) {
  return Response{response::ControlAck{ok, std::move(message), std::nullopt, std::nullopt}};
}

class LexiconWorksTest : public testing::DataFileWorkTest {
 protected:
  // The base set-up comes first, as dir_ is its. The picked folder lies beside packs, so a file
  // the user chooses can't be mistaken for the store's own.
  void SetUp() override {
    DataFileWorkTest::SetUp();
    register_lexicon_works();
    create();
    picked_ = dir_ / "picked";
    fs::create_directories(picked_);
  }
  fs::path packs() const { return dir_ / "packs"; }
  void store(const std::vector<FixtureWord>& words) {
    settings_control::testing::store_words(packs(), Language::Zh, words, log_);
  }
  std::optional<std::string> stored() { return settings_control::testing::stored_text(packs(), Language::Zh, log_); }
  std::vector<std::string> stored_words() {
    std::vector<std::string> out;
    for (const auto& [word, count] : settings_control::testing::stored_words(packs(), Language::Zh, log_)) {
      out.push_back(word);
    }
    return out;
  }
  // The operation is a bare number: 0 saves the store's text as it is, 1 merges a picked model
  // file into the store, 2 writes a tab-separated word list. The tests use 3 as a number that
  // names no operation.
  static pending::DictionaryFile dictionary_file(std::uint8_t operation) {
    return pending::DictionaryFile{ui_string_tables(UiLanguage::En), Language::Zh, operation};
  }

  testdata::CapturedLog log_;
  testing::ScopedScriptedFileDialog dialog_;
  fs::path picked_;  // the folder the user picks files in
};

TEST_F(LexiconWorksTest, EachOperationWorksOnTheChosenFileOfTheDataFoldersStore) {
  store({{"learned", 2.0}});
  // A word in another language's store. It must show up neither in words.txt nor among the Zh
  // words, which proves that the language of the action is kept to.
  settings_control::testing::store_words(packs(), Language::Mvf, {{"other", 1.0}}, log_);
  write_file(picked_ / "in.json", settings_control::testing::fixture_model_text(Language::Zh, {{"brought", 4.0}}));
  testing::SocketJobRoute service(dir_, ack(true));
  // Answers are taken in the order given, so they must follow the runs below: save, word list,
  // import. The import is last because it adds "brought", and the two exports expect "learned"
  // alone.
  dialog_->answer(picked_ / "out.json");
  dialog_->answer(picked_ / "words.txt");
  dialog_->answer(picked_ / "in.json");

  EXPECT_EQ(run(dictionary_file(0)), "Saved");
  EXPECT_EQ(read_file(picked_ / "out.json"), stored());
  EXPECT_EQ(run(dictionary_file(2)), "Saved");
  EXPECT_EQ(read_file(picked_ / "words.txt"), "# word\tfreq\nlearned\t2\n");
  EXPECT_EQ(run(dictionary_file(1)), "Saved");
  // The import merges rather than replaces: "learned" was only in the store and "brought" only in
  // the file, and both are there afterwards.
  EXPECT_EQ(stored_words(), (std::vector<std::string>{"brought", "learned"}));

  ASSERT_EQ(dialog_->requests.size(), 3u);
  EXPECT_EQ(dialog_->requests[0].file_name, "TavnType-lexicon-zh.json");
  EXPECT_EQ(dialog_->requests[1].file_name, "TavnType-lexicon-zh.txt");
  // One flush for each of the three runs, and a single Reload at the end, after the import's
  // flush: only the import changes the store.
  EXPECT_EQ(service.control_actions(),
            (std::vector<ControlAction>{control_action::FlushUserModels{}, control_action::FlushUserModels{},
                                        control_action::FlushUserModels{}, control_action::Reload{}}));
}

TEST_F(LexiconWorksTest, AFailureIsAnErrorToastAndACancelledDialogDoesNothing) {
  testing::SocketJobRoute service(dir_, ack(true));
  const settings_control::LexiconPlace place = lexicon_place(dir_);
  EXPECT_EQ(place.packs_dir, dir_ / "packs");
  // This text is no dictionary, so both the save onto it and the import from it must fail, and the
  // save must leave it as it was.
  write_file(picked_ / "full.json", "mine");
  EXPECT_EQ(dictionary_file_work(place, dictionary_file(0), picked_ / "full.json"),
            (ToastResult{true, "Could not read the file: The dictionary file format is invalid"}));
  EXPECT_EQ(read_file(picked_ / "full.json"), "mine");
  EXPECT_EQ(dictionary_file_work(place, dictionary_file(1), picked_ / "full.json"),
            (ToastResult{true, "The dictionary file format is invalid"}));
  // No value means no toast at all, which differs from a toast with an empty text.
  EXPECT_EQ(dictionary_file_work(place, dictionary_file(3), picked_ / "full.json"), std::nullopt);

  // The direct calls above may have asked the service already, so the cancelled run is measured
  // against this count and not against zero.
  const std::size_t asked = service.control_actions().size();
  dialog_->cancel();
  EXPECT_EQ(run(dictionary_file(0)), english("msg.done"));
  EXPECT_EQ(service.control_actions().size(), asked) << "nothing is asked of the service without a file";
}

TEST_F(LexiconWorksTest, TheConfirmedClearingIsTheServicesOrElseDoneHere) {
  struct Case {
    const char* what;
    Response reply;
    bool cleared_here;
  };
  const Case cases[] = {
      {"the service clears", ack(true), false},
      {"the service refuses", ack(false, "未知词库语种"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Stored afresh on each pass, so that "before" holds a word whatever the pass before did to
    // the store.
    store({{"learned", 2.0}});
    const std::optional<std::string> before = stored();
    testing::SocketJobRoute service(dir_, c.reply);
    EXPECT_EQ(run(pending::ClearLexicon{ui_string_tables(UiLanguage::En), Language::Zh}),
              "Personal dictionary cleared");
    if (c.cleared_here) {
      EXPECT_TRUE(stored_words().empty());
    } else {
      // The scripted service only acknowledges and touches no file. An unchanged store therefore
      // shows that the window left the clearing to the service.
      EXPECT_EQ(stored(), before);
    }
    ASSERT_FALSE(service.control_actions().empty());
    EXPECT_EQ(service.control_actions().front(), ControlAction{control_action::ClearUserModel{"zh"}});
  }
  // The loop's services are gone by now and its last pass emptied the store; clearing again still
  // succeeds, and the toast is not flagged as an error.
  EXPECT_EQ(clear_lexicon_work(lexicon_place(dir_), {ui_string_tables(UiLanguage::En), Language::Zh}),
            (ToastResult{false, "Personal dictionary cleared"}));
}

}  // namespace
}  // namespace tavn::settings_window
