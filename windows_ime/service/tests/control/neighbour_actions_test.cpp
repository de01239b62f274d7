// SPDX-License-Identifier: Apache-2.0
// The actions of the offline packages, OCR and voice that the control connection reaches: the
// checks they make themselves, and the answer of those whose subsystem is not built.
#include <gtest/gtest.h>

#include <fstream>

#include "../account/account_fixture.h"
#include "account/account_file.h"
#include "control/control_handlers.h"
#include "ocr/batch_import_paths.h"
#include "ocr/toolbar_click.h"
#include "offline/offline_actions.h"
#include "store_fixture.h"

namespace tavn {
namespace {

namespace fs = std::filesystem;

class NeighbourActionsTest : public testdata::StoreTest {};

// A sign-in the settings program just made counts before the action decides anything.
TEST_F(NeighbourActionsTest, EveryOfflineActionTakesTheAccountFileFirst) {
  make_context();
  const std::vector<std::pair<const char*, std::function<response::ControlResult()>>> actions = {
      {"download", [&] { return offline_download_action(*store_, {}); }},
      {"pause", [&] { return offline_pause_action(*store_); }},
      {"cancel", [&] { return offline_cancel_download_action(*store_); }},
      {"delete", [&] { return offline_delete_packages_action(*store_); }},
      {"enable", [&] { return offline_set_enabled_action(*store_, true); }},
  };
  std::uint64_t user = 1;
  for (const auto& [name, action] : actions) {
    SCOPED_TRACE(name);
    const AccountRecord record{testdata::token_for_user(user++), "", false};
    ASSERT_TRUE(store_account_file(data() / "account.bin", record));
    (void)action();
    EXPECT_EQ(**store_->account.record.read(), record);
  }
}

TEST_F(NeighbourActionsTest, NoToolbarClickWithoutASession) {
  make_context();
  EXPECT_FALSE(toolbar_click(*context_->ui, InputTool::ocr, true, 0x1234));
}

// The names decide, not the disk: a folder named like a document passes, as a missing file does;
// the window reports what it cannot read when it adds it.
TEST_F(NeighbourActionsTest, ABatchIsAcceptedByItsNamesWhateverTheDiskHolds) {
  fs::create_directories(dir_ / "folder.pdf");
  for (const char* name : {"a.pdf", "b.PNG", "c.jpg", "d.JpEg", "e.bmp", "f.gif", "g.tif", "h.TIFF", "notes.txt",
                           "pdf", "archive.pdf.zip"}) {
    std::ofstream(dir_ / name) << "x";
  }
  const struct {
    std::vector<const char*> names;
    bool accepted;
  } cases[] = {
      {{"a.pdf", "b.PNG", "c.jpg", "d.JpEg", "e.bmp", "f.gif", "g.tif", "h.TIFF"}, true},
      {{"a.pdf", "notes.txt"}, false},
      {{"missing.png"}, true},
      {{"folder.pdf"}, true},
      {{"pdf"}, false},
      {{"archive.pdf.zip"}, false},
  };
  for (const auto& c : cases) {
    std::vector<fs::path> paths;
    std::string trace;
    for (const char* name : c.names) {
      paths.push_back(dir_ / name);
      trace += std::string(name) + " ";
    }
    EXPECT_EQ(import_batch_ocr_files(paths), c.accepted) << trace;
  }
}

}  // namespace
}  // namespace tavn
