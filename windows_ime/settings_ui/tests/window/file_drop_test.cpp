// SPDX-License-Identifier: Apache-2.0
// Files dragged onto the settings window: the cursor and the drop zone's highlight while a drag is
// over it, and what a drop starts on the translate page and on the offline recognition page's
// drop zone, through the OLE drop target and through WM_DROPFILES alike.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "account/account_file.h"
#include "action_work_fixture.h"
#include "job_test_support.h"
#include "platform/window_system/dropped_files.h"
#include "platform/window_system/ole_drag_drop.h"
#include "socket_job_route.h"
#include "window/account_events.h"
#include "window/file_drop.h"
#include "window/job_starters.h"
#include "window/page_navigation.h"
#include "window/settings_drop_target.h"
#include "window/text_fields.h"

namespace tavn::settings_window {
namespace {

using testing::with_state;
namespace fs = std::filesystem;

// Drives the drag steps enter, over, leave and drop on a window with a registered drop target, and
// sends WM_DROPFILES through the message queue. The current page, the point, the kind of data and
// any open sheet or dialog decide the effect shown and the job started. Recorders stand in for the
// jobs in file_drop_jobs(), so most tests read what a job would have been given; two put the real
// import job back and check the request it sends. The window state is shared by all of this and is
// reached through with_state.
constexpr std::string_view kUserSevenToken = "eyJhbGciOiJub25lIn0.eyJ1c2VyX2lkIjo3fQ.sig";
// The drop zone and a point inside and outside it, client pixels.
constexpr settings_layout::Rect kZone{300.0F, 200.0F, 200.0F, 100.0F};
// The zone spans 300 to 500 across and 200 to 300 down, so this point is inside it, while the next
// one is past it on both axes.
constexpr WindowPoint kInZone{350, 250};
constexpr WindowPoint kOutOfZone{700, 600};

struct Recognized {
  std::string api_base, language;
  fs::path path;
  friend bool operator==(const Recognized&, const Recognized&) = default;
};
// Equality compares the paths element by element, so comparing two records also checks their
// order.
struct Imported {
  std::vector<fs::path> paths;
  std::uint64_t account = 0;
  friend bool operator==(const Imported&, const Imported&) = default;
};

// The drop's jobs replaced by records of what they were given, put back afterwards.
class RecordedDropJobs {
 public:
  // The previous jobs are copied before the first one is replaced. The lambdas keep a pointer to
  // this object, so it must outlive any call made through them.
  RecordedDropJobs() : previous_(file_drop_jobs()) {
    file_drop_jobs().recognize = [this](SettingsWindowState&, std::string api, std::string language, fs::path path) {
      recognized.push_back({std::move(api), std::move(language), std::move(path)});
    };
    file_drop_jobs().open_document = [this](SettingsWindowState&, fs::path path) { documents.push_back(std::move(path)); };
    file_drop_jobs().batch_import = [this](std::vector<fs::path> paths, std::uint64_t account) {
      imported.push_back({std::move(paths), account});
    };
  }
  ~RecordedDropJobs() { file_drop_jobs() = previous_; }
  // A copy would not be the object the installed lambdas write to, and its destructor would put
  // the old jobs back too early.
  RecordedDropJobs(const RecordedDropJobs&) = delete;
  RecordedDropJobs& operator=(const RecordedDropJobs&) = delete;

  // Empties the records only; the recorders stay installed, so a loop can call this between its
  // cases.
  void clear() {
    recognized.clear();
    documents.clear();
    imported.clear();
  }

  std::vector<Recognized> recognized;
  std::vector<fs::path> documents;
  std::vector<Imported> imported;

 private:
  FileDropJobs previous_;
};

class FileDropTest : public testing::ActionWorkTest {
 protected:
  void SetUp() override {
    ActionWorkTest::SetUp();
    create();
    // Success is any value from zero up, because OLE also reports an already initialized thread
    // with a positive code. Registering a drop target needs OLE initialized first.
    ASSERT_GE(ole_initialize(), 0);
    target_ = SettingsDropTarget::create(window_);
    ASSERT_EQ(register_drag_drop(window_, target_), kSOk);
    show_page("translate");
  }
  void TearDown() override {
    (void)revoke_drag_drop(window_);
    // The fixture gives up its own reference only after the window's registration is revoked, and
    // OLE is closed after both. The pointer is still null if SetUp stopped before creating the
    // target, and TearDown runs even then.
    if (target_ != nullptr) (void)target_->release();
    ole_uninitialize();
    ActionWorkTest::TearDown();
  }

  // The three pages, the named one current, with the drop zone laid out on every page so that only
  // the page decides.
  void show_page(std::string_view id) {
    // Writes the page and the layout straight into the state, so the zone's place does not depend
    // on a real layout pass. An open sheet or dialog is not touched, which lets a test change the
    // page underneath one.
    with_state([&](SettingsWindowState& s) {
      s.page_models = {testing::plain_page("input", "Input"), testing::plain_page("translate", "Translate"),
                       testing::plain_page("offline_ai", "Offline")};
      s.current_page = testing::page_position(s.page_models, id);
      s.layout.body_rect = {200.0F, 0.0F, 800.0F, 720.0F};
      s.layout.pinned_item = settings_layout::HitItem{settings_layout::HitKind::SideButtonHit, 0, 0, kZone};
      s.settings.ui_language = UiLanguage::En;
    });
  }
  // The drag steps take screen coordinates, while the tests think in client pixels.
  WindowPoint screen(WindowPoint client) const { return client_to_screen(window_, client).value_or(WindowPoint{}); }
  static bool highlighted() { return with_state([](SettingsWindowState& s) { return s.layout.file_drag_over; }); }

  // Enter then one move; the effect of each.
  std::pair<std::uint32_t, std::uint32_t> drag(const DragDataObject& data, WindowPoint client,
                                               std::uint32_t allowed = kDropEffectCopy) const {
    // The effect goes in as what the source allows and comes back as the answer, so each step gets
    // a fresh variable; reusing the first would offer the second step only what the first one had
    // granted.
    std::uint32_t entered = allowed;
    EXPECT_EQ(steps().enter(&data, 0, screen(client), &entered), kSOk);
    std::uint32_t moved = allowed;
    EXPECT_EQ(steps().over(0, screen(client), &moved), kSOk);
    return {entered, moved};
  }
  // Returns only the result of the drop step, so a test can see it fail; entering is expected to
  // succeed each time.
  HResult drop(const DragDataObject& data, WindowPoint client) const {
    std::uint32_t effect = kDropEffectCopy;
    EXPECT_EQ(steps().enter(&data, 0, screen(client), &effect), kSOk);
    // Entering has overwritten the value with its answer, so the allowed effect is set again.
    effect = kDropEffectCopy;
    return steps().drop(&data, 0, screen(client), &effect);
  }
  // Each step gets a new DragSteps made from the window handle alone, so nothing can pass from
  // enter to over or leave inside this object.
  DragSteps steps() const { return DragSteps{window_}; }
  static DragDataObject files(std::vector<std::string> paths) { return DragDataObject{std::move(paths), std::nullopt}; }
  // Stores the sign-in whose account the tests expect as number 7. A failed ASSERT here ends only
  // this helper, and the calling test goes on.
  void store_login() const {
    ASSERT_TRUE(store_account_file(dir_ / "account.bin", AccountRecord{std::string(kUserSevenToken), "138****0000", false}));
  }

  SettingsDropTarget* target_ = nullptr;
  // As a member it is in place before SetUp runs and until after TearDown, so no drop in a test
  // body reaches the real jobs unless the test installs one.
  RecordedDropJobs jobs_;
};

TEST_F(FileDropTest, TheCursorAndTheHighlightFollowThePageTheDataAndThePoint) {
  struct Case {
    const char* what;
    std::string_view page;
    DragDataObject data;
    WindowPoint point;
    std::uint32_t allowed;
    std::uint32_t effect;
    bool highlight;
  };
  const DragDataObject text{std::nullopt, u"words"};
  const DragDataObject pdf = files({"/d/a.pdf"});
  // The translate page takes files anywhere, even at its corner, and never lights the zone. The
  // offline page takes them only inside the zone and lights it. When the source does not allow a
  // copy, the answer is none even where files are welcome.
  const Case cases[] = {
      {"text over the translate page", "translate", text, kOutOfZone, kDropEffectCopy, kDropEffectNone, false},
      {"text over the drop zone", "offline_ai", text, kInZone, kDropEffectCopy, kDropEffectNone, false},
      {"files over the input page", "input", pdf, kOutOfZone, kDropEffectCopy, kDropEffectNone, false},
      {"files over translate", "translate", pdf, kOutOfZone, kDropEffectCopy, kDropEffectCopy, false},
      {"files over translate's corner", "translate", pdf, {0, 0}, kDropEffectCopy, kDropEffectCopy, false},
      {"files over the drop zone", "offline_ai", pdf, kInZone, kDropEffectCopy, kDropEffectCopy, true},
      {"files beside the drop zone", "offline_ai", pdf, kOutOfZone, kDropEffectCopy, kDropEffectNone, false},
      {"only a move allowed", "translate", pdf, kOutOfZone, 2, kDropEffectNone, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    show_page(c.page);
    // Enter and move are checked apart, because the cursor must already be right before the
    // pointer moves.
    const auto [entered, moved] = drag(c.data, c.point, c.allowed);
    EXPECT_EQ(entered, c.effect);
    EXPECT_EQ(moved, c.effect);
    EXPECT_EQ(highlighted(), c.highlight);
    EXPECT_EQ(steps().leave(), kSOk);
    EXPECT_FALSE(highlighted()) << "leaving switches it off";
    EXPECT_FALSE(target_->has_files());
  }
}

TEST_F(FileDropTest, NothingIsTakenWhileASheetOrADialogIsOpen) {
  // Each of the two is opened alone, since either by itself must block a drop.
  for (const bool sheet : {true, false}) {
    SCOPED_TRACE(sheet ? "sheet" : "dialog");
    show_page("offline_ai");
    with_state([&](SettingsWindowState& s) {
      if (sheet) {
        s.active_sheet.emplace();
      } else {
        s.confirm_dialog.emplace();
      }
    });
    EXPECT_EQ(drag(files({"/d/a.png"}), kInZone).second, kDropEffectNone);
    EXPECT_FALSE(highlighted());
    EXPECT_EQ(drop(files({"/d/a.png"}), kInZone), kSOk);
    // The sheet or dialog is still open here, so the translate page is tested under it as well.
    show_page("translate");
    EXPECT_EQ(drop(files({"/d/a.png"}), kOutOfZone), kSOk);
    EXPECT_TRUE(jobs_.recognized.empty());
    EXPECT_TRUE(jobs_.imported.empty());
    // Without this the sheet of the first round would still be open in the second and hide a
    // dialog that does not block.
    with_state([](SettingsWindowState& s) {
      s.active_sheet.reset();
      s.confirm_dialog.reset();
    });
  }
}

// A job's result or a resize lays the page out again under a drag: the zone stays lit.
TEST_F(FileDropTest, TheHighlightOutlivesARelayoutDuringTheDrag) {
  show_page("offline_ai");
  ASSERT_EQ(drag(files({"/d/a.png"}), kInZone).second, kDropEffectCopy);
  with_state([](SettingsWindowState& s) { relayout(s); });
  EXPECT_TRUE(highlighted());
  EXPECT_EQ(steps().leave(), kSOk);
  // A second layout after leaving checks that carrying the highlight over does not bring back one
  // that is already off.
  with_state([](SettingsWindowState& s) { relayout(s); });
  EXPECT_FALSE(highlighted());
}

TEST_F(FileDropTest, AnEvaluationWhileTheStateIsBorrowedTakesNothingAndLeavesTheHighlight) {
  show_page("offline_ai");
  ASSERT_EQ(drag(files({"/d/a.png"}), kInZone).second, kDropEffectCopy);
  ASSERT_TRUE(highlighted());
  {
    // Holds the state for the whole block, as code further up the call stack could. Both steps
    // must still answer normally, although they can neither read the page nor change the
    // highlight. The block ends before highlighted() needs the state again.
    std::optional<StateBorrow> held = window_state_cell().try_borrow();
    ASSERT_TRUE(held);
    std::uint32_t effect = kDropEffectCopy;
    EXPECT_EQ(steps().over(0, screen(kOutOfZone), &effect), kSOk);
    EXPECT_EQ(effect, kDropEffectNone);
    EXPECT_EQ(steps().leave(), kSOk);
  }
  EXPECT_TRUE(highlighted()) << "a busy state is not touched";
}

TEST_F(FileDropTest, TheTranslatePageReadsOnlyTheFirstPictureOrPdf) {
  struct Case {
    const char* what;
    std::vector<std::string> paths;
    std::vector<fs::path> pictures, documents;
  };
  // Only the first path counts: a text file in front hides the picture behind it, and a PDF in
  // front is opened while the picture after it is ignored. Letter case does not matter. A name
  // that is nothing but ".png" has no extension, and a name that is not UTF-8 is not read.
  const Case cases[] = {
      {"three pictures", {"/p/one.png", "/p/two.jpg", "/p/three.bmp"}, {"/p/one.png"}, {}},
      {"an upper-case JPEG", {"/p/A.JPEG"}, {"/p/A.JPEG"}, {}},
      {"a PDF", {"/p/doc.Pdf", "/p/b.png"}, {}, {"/p/doc.Pdf"}},
      {"a text file first", {"/p/a.txt", "/p/b.png"}, {}, {}},
      {"a hidden name", {"/p/.png"}, {}, {}},
      {"an empty extension", {"/p/x."}, {}, {}},
      {"dot dot", {"/p/.."}, {}, {}},
      {"a gif", {"/p/a.gif"}, {}, {}},
      {"not UTF-8", {"/p/\xff\xfe.png"}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    jobs_.clear();
    // The window is the same for all rows, so the mode set by an earlier row has to be undone or
    // it would pass for this row's result.
    with_state([](SettingsWindowState& s) {
      s.page_data.translate_mode = 0;
      s.option_choices.erase("ux.opt.translate_mode");
    });
    EXPECT_EQ(drop(files(c.paths), kOutOfZone), kSOk);
    std::vector<fs::path> pictures;
    for (const Recognized& r : jobs_.recognized) pictures.push_back(r.path);
    EXPECT_EQ(pictures, c.pictures);
    EXPECT_EQ(jobs_.documents, c.documents);
    const bool read = !c.pictures.empty() || !c.documents.empty();
    // A file that is read moves the page to mode 2 in two places, the page data and the remembered
    // choice. When nothing is read the choice stays absent and is not written as 0.
    with_state([&](SettingsWindowState& s) {
      EXPECT_EQ(s.page_data.translate_mode, read ? 2 : 0);
      EXPECT_EQ(s.option_choices.contains("ux.opt.translate_mode"), read);
      if (read) EXPECT_EQ(s.option_choices.at("ux.opt.translate_mode"), 2U);
    });
  }
}

// A picture is read with the window's service address in the language chosen as the source, and a
// screen capture held by the pointer gives way to it.
TEST_F(FileDropTest, APictureIsReadWithTheWindowsAddressAndSourceAndEndsAHeldCapture) {
  // The flag is shared, so the test can still see it set after the window has dropped its capture.
  const auto cancel = std::make_shared<std::atomic<bool>>(false);
  with_state([&](SettingsWindowState& s) {
    s.settings.api_base_url = "http://127.0.0.1:9";
    // The source language is stored as a position in the option list; position 4 must reach the
    // job as "en".
    s.option_choices["ux.opt.tr_src"] = 4;  // en
    s.press_and_hold.capture_cancel = cancel;
    s.press_and_hold.capture_running = true;
  });
  EXPECT_EQ(drop(files({"/p/a.png"}), kOutOfZone), kSOk);
  EXPECT_EQ(jobs_.recognized, (std::vector<Recognized>{{"http://127.0.0.1:9", "en", "/p/a.png"}}));
  EXPECT_TRUE(cancel->load());
  with_state([](SettingsWindowState& s) { EXPECT_FALSE(s.press_and_hold.capture_running); });
}

TEST_F(FileDropTest, OfflineModeRefusesPicturesUntilRecognitionIsReadyButNeverPdfs) {
  struct Case {
    const char* what;
    std::optional<OfflineSnapshot> snapshot;
    bool picture_read;
  };
  // The two variants below each change one field of this one, which shows that both the ready
  // state and the switch are needed.
  OfflineSnapshot ready;
  ready.state = OfflineState::ready;
  ready.enabled = true;
  OfflineSnapshot switched_off = ready;
  switched_off.enabled = false;
  OfflineSnapshot downloading = ready;
  downloading.state = OfflineState::downloading;
  const Case cases[] = {
      {"no snapshot", std::nullopt, false},
      {"downloading", downloading, false},
      {"switched off", switched_off, false},
      {"ready", ready, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    jobs_.clear();
    with_state([&](SettingsWindowState& s) {
      s.settings.offline_mode = true;
      s.page_data.offline_status = c.snapshot;
    });
    EXPECT_EQ(drop(files({"/p/a.png"}), kOutOfZone), kSOk);
    EXPECT_EQ(jobs_.recognized.size(), c.picture_read ? 1U : 0U);
    // The PDF follows the picture in every row, so it is opened even in the rows that have just
    // refused the picture.
    EXPECT_EQ(drop(files({"/p/a.pdf"}), kOutOfZone), kSOk);
    EXPECT_EQ(jobs_.documents, std::vector<fs::path>{"/p/a.pdf"});
  }
}

TEST_F(FileDropTest, TheDropZoneRefusesAListWithOneFileItCannotRead) {
  show_page("offline_ai");
  // Signed in beforehand, so that the refusal can only come from the list of files and not from a
  // missing account.
  store_login();
  // One unreadable file turns the whole list away; the PDF in front of it is not imported by
  // itself.
  EXPECT_EQ(drop(files({"/p/a.pdf", "/p/notes.txt"}), kInZone), kSOk);
  EXPECT_TRUE(jobs_.imported.empty());
  with_state([&](SettingsWindowState& s) {
    EXPECT_EQ(s.toast_text, text_in(UiLanguage::En, "batch_ocr.choose_images"));
    EXPECT_FALSE(s.layout.file_drag_over);
  });
}

TEST_F(FileDropTest, TheDropZoneHandsEveryFileInOrderToTheSignedInAccount) {
  show_page("offline_ai");
  store_login();
  // The zone accepts more kinds than the translate page, which leaves a gif unread.
  EXPECT_EQ(drop(files({"/p/b.TIFF", "/p/a.pdf", "/p/c.gif"}), kInZone), kSOk);
  ASSERT_EQ(jobs_.imported.size(), 1U);
  EXPECT_EQ(jobs_.imported[0], (Imported{{"/p/b.TIFF", "/p/a.pdf", "/p/c.gif"}, 7}));
  // Beside the zone the same files go nowhere.
  EXPECT_EQ(drop(files({"/p/b.png"}), kOutOfZone), kSOk);
  EXPECT_EQ(jobs_.imported.size(), 1U);
}

// The window's own import job: the control action the service is sent, paths in dropped order.
TEST_F(FileDropTest, TheImportJobSendsTheAccountAndThePathsInOrder) {
  const FileDropJobs recorded = file_drop_jobs();
  // Only the import is the window's own job here; the other two stay recorders. The recorder set
  // is put back at the end.
  file_drop_jobs().batch_import = start_batch_ocr_import_job;
  testing::JoiningJobStarter starter;
  testing::ScriptedJobRoute route(Response{response::ControlAck{true, "", std::nullopt, std::nullopt}});
  show_page("offline_ai");
  store_login();
  EXPECT_EQ(drop(files({"/p/z.png", "/p/a b.pdf"}), kInZone), kSOk);
  // The job has to finish before its request is read, or the list could still be empty.
  starter.join_all();
  EXPECT_EQ(route.actions(), (std::vector<ControlAction>{ControlAction(
                                 control_action::ImportBatchOcrFiles{7, {"/p/z.png", "/p/a b.pdf"}})}));
  (void)take_job_results();
  file_drop_jobs() = recorded;
}

// The same drop through the real control client to a stand-in service on a socket in the test's
// private runtime folder: the request as it came over the socket names the action, the signed-in
// account and the paths in the order dropped, by either way a drop arrives.
TEST_F(FileDropTest, TheDropZoneSendsTheImportOverTheControlSocket) {
  const FileDropJobs recorded = file_drop_jobs();
  file_drop_jobs().batch_import = start_batch_ocr_import_job;
  testing::JoiningJobStarter starter;
  testing::SocketJobRoute service(dir_, Response{response::ControlAck{true, "", std::nullopt, std::nullopt}});
  show_page("offline_ai");
  store_login();
  struct Case {
    const char* what;
    bool dropped_files_message;
    std::vector<std::string> paths;
    std::string payload;
  };
  // The payloads are compared as whole strings, so the order of the JSON fields counts as much as
  // the order of the paths.
  const Case cases[] = {
      {"the drop target", false, {"/p/z.png", "/p/a b.pdf", "/p/m.TIFF"},
       R"({"t":"Control","action":{"a":"ImportBatchOcrFiles","account_id":7,"paths":["/p/z.png","/p/a b.pdf","/p/m.TIFF"]}})"},
      {"WM_DROPFILES", true, {"/q/2.jpg", "/q/1.bmp"},
       R"({"t":"Control","action":{"a":"ImportBatchOcrFiles","account_id":7,"paths":["/q/2.jpg","/q/1.bmp"]}})"},
  };
  // The service keeps every payload it has received, so the expected list grows with each case:
  // one entry after the first drop, two after the second.
  std::vector<std::string> expected;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.dropped_files_message) {
      // The message is only queued by this call; the drop happens when the queue is processed,
      // which must come before the join.
      ASSERT_TRUE(drop_files_on_window(window_, c.paths, kInZone, true));
      (void)process_queued_messages();
    } else {
      EXPECT_EQ(drop(files(c.paths), kInZone), kSOk);
    }
    starter.join_all();
    expected.push_back(c.payload);
    EXPECT_EQ(service.control_payloads(), expected);
  }
  EXPECT_EQ(starter.starts(), 2U);
  (void)take_job_results();
  file_drop_jobs() = recorded;
}

TEST_F(FileDropTest, SignedOutTheFilesWaitForTheSignInAndClosingItDiscardsThem) {
  show_page("offline_ai");
  // No account is stored, so the drop opens the sign-in sheet and keeps the files in the state
  // instead of importing them.
  EXPECT_EQ(drop(files({"/p/b.png", "/p/a.pdf"}), kInZone), kSOk);
  EXPECT_TRUE(jobs_.imported.empty());
  with_state([](SettingsWindowState& s) {
    EXPECT_EQ(s.pending_batch_ocr_files, (std::vector<fs::path>{"/p/b.png", "/p/a.pdf"}));
    ASSERT_TRUE(s.active_sheet);
    EXPECT_EQ(s.active_sheet->kind, settings_model::SheetKind::Login);
    // Closing the sheet is what gives the files up; otherwise a later sign-in could import a drop
    // the user had abandoned.
    EXPECT_TRUE(close_sheet(s));
    EXPECT_TRUE(s.pending_batch_ocr_files.empty());
  });
}

// The sign-in the files waited for imports them once, for the account now signed in; a sign-in that
// ends signed out drops them.
TEST_F(FileDropTest, TheWaitingFilesAreImportedWhenTheSignInCompletes) {
  // The account's page jobs the sign-in starts end inside the test.
  testing::JoiningJobStarter starter;
  for (const bool signed_in : {true, false}) {
    SCOPED_TRACE(signed_in ? "signed in" : "still signed out");
    jobs_.imported.clear();
    // The first round stores an account, so it is removed to let each round start signed out.
    fs::remove(dir_ / "account.bin");
    show_page("offline_ai");
    EXPECT_EQ(drop(files({"/p/b.png", "/p/a.pdf"}), kInZone), kSOk);
    // The account is stored after the drop, because with one already there the files would be
    // imported at once and never wait.
    if (signed_in) store_login();
    with_state([](SettingsWindowState& s) {
      // The event is the same in both rounds and names no account. Only the stored file differs,
      // and it decides between importing and discarding. Either way the waiting list is emptied
      // and the sheet closed.
      settings_control::JobEvent changed{"", settings_control::job_event::AccountChanged{}};
      (void)on_account_changed(s, changed);
      EXPECT_TRUE(s.pending_batch_ocr_files.empty());
      EXPECT_FALSE(s.active_sheet);
    });
    starter.join_all();
    (void)take_job_results();
    if (signed_in) {
      EXPECT_EQ(jobs_.imported, (std::vector<Imported>{Imported{{"/p/b.png", "/p/a.pdf"}, 7}}));
    } else {
      EXPECT_TRUE(jobs_.imported.empty());
    }
  }
}

TEST_F(FileDropTest, DroppedFilesMessageActsAsTheDropTarget) {
  ASSERT_TRUE(accepts_dropped_files(window_));
  // Handles are compared with the count from before, so ones left open elsewhere do not matter.
  const std::size_t open_before = open_drop_handles();
  ASSERT_TRUE(drop_files_on_window(window_, {"/p/first.jpg", "/p/second.png"}, kOutOfZone, true));
  (void)process_queued_messages();
  ASSERT_EQ(jobs_.recognized.size(), 1U);
  EXPECT_EQ(jobs_.recognized[0].path, fs::path("/p/first.jpg"));
  EXPECT_EQ(open_drop_handles(), open_before) << "the handle is finished";

  show_page("offline_ai");
  store_login();
  // Two messages are queued but one import is expected: the second is marked as outside the client
  // area and is ignored, although its point lies in the zone.
  ASSERT_TRUE(drop_files_on_window(window_, {"/p/a.pdf", "/p/b.png"}, kInZone, true));
  ASSERT_TRUE(drop_files_on_window(window_, {"/p/c.pdf"}, kInZone, false));  // outside the client area
  (void)process_queued_messages();
  ASSERT_EQ(jobs_.imported.size(), 1U);
  EXPECT_EQ(jobs_.imported[0], (Imported{{"/p/a.pdf", "/p/b.png"}, 7}));
}

TEST_F(FileDropTest, AFailingGetDataIsAnsweredAndNothingIsRead) {
  DragDataObject failing = files({"/p/a.png"});
  // The drop must return this same code. The helper still expects entering to succeed, so the
  // failure first shows when the files are fetched.
  failing.get_data_failure = static_cast<HResult>(0x80004005U);
  EXPECT_EQ(drop(failing, kOutOfZone), static_cast<HResult>(0x80004005U));
  EXPECT_TRUE(jobs_.recognized.empty());
}

TEST_F(FileDropTest, TheDropsMediumIsReleased) {
  const std::size_t open_before = open_drop_handles();
  // The recognition must really have started, otherwise an unchanged handle count would prove
  // nothing about a drop that was taken.
  EXPECT_EQ(drop(files({"/p/a.png"}), kOutOfZone), kSOk);
  EXPECT_EQ(jobs_.recognized.size(), 1U);
  EXPECT_EQ(open_drop_handles(), open_before);
}

TEST(DroppedPaths, TheHandlesPathsKeepTheirOrderAndEmptyOnesAreSkipped) {
  // The empty entry sits in the middle, so skipping it must neither end the list early nor disturb
  // the order.
  const DropHandle handle = create_drop_handle({"/b/2.png", "", "/a/1.pdf"}, {3, 4}, true);
  EXPECT_EQ(collect_dropped_paths(handle), (std::vector<fs::path>{"/b/2.png", "/a/1.pdf"}));
  drag_finish(handle);
  EXPECT_TRUE(collect_dropped_paths(handle).empty()) << "a finished handle has nothing";
}

TEST(DroppedPaths, TheTranslateExtensionIsTheLowerCasedTailOfTheName) {
  // Only the last dot of the file name counts, so "b.tar.Gz" gives "gz" and the dot in the folder
  // "a.d" gives nothing. "x." has an empty extension, which is kept apart from having none. A name
  // with broken UTF-8 has none, even though it ends in ".png".
  const struct {
    std::string path;
    std::optional<std::string> extension;
  } cases[] = {
      {"/a/A.JPEG", "jpeg"}, {"/a/b.tar.Gz", "gz"}, {"/a.d/noext", std::nullopt}, {"/a/.png", std::nullopt},
      {"/a/x.", ""},         {"/a/..", std::nullopt}, {"/a/\xc3(.png", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(dropped_file_extension(c.path), c.extension) << c.path;
}

}  // namespace
}  // namespace tavn::settings_window
