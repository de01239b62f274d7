// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "ime_core/writer_ownership/writer_ownership.h"
#include "temp_dir/temp_dir_test.h"

namespace tavn {
namespace {

namespace fs = std::filesystem;

// These tests check the file layer below writer ownership: resolving a model's destination, naming
// and locking sibling files, reading data files and replacing a witness file. The fixture gives
// each test a temp folder with its links resolved, and helpers that plant plain files and sockets.
// The tests then put links, folders, FIFOs and sockets where a regular file is expected and
// compare the exact error. Several also list the folder afterwards, to show that a failure left
// nothing behind.
class WriterFiles : public testdata::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    // Resolved destinations come back with folder links followed, so the expected paths must be
    // built on a folder that has none.
    dir_ = fs::canonical(dir_);
  }
  void write(const fs::path& path, std::string_view text) { std::ofstream(path, std::ios::binary) << text; }
  static std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // A socket file bound at path (closed again: the name stays).
  static void make_socket(const fs::path& path) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The socket address holds a short fixed array. Strictly less leaves room for the closing NUL,
    // which the zeroed struct provides.
    ASSERT_LT(path.native().size(), sizeof address.sun_path);
    std::copy(path.native().begin(), path.native().end(), address.sun_path);
    // Binding is what creates the file in the folder. Closing the descriptor does not remove it.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
  }
};

TEST_F(WriterFiles, DestinationResolutionRefusesWhatNamesNoFile) {
  struct Case {
    fs::path path;
    ModelError error;
  };
  // The first four fail on the path's form: it is empty, ends in a slash, ends in two dots, or is
  // the root. The last three name something that exists but is not a regular file. A link is
  // refused whether its target exists or not.
  const Case cases[] = {
      {"", {ModelErrorKind::InvalidInput, "cannot make an empty path absolute"}},
      {dir_ / "sub" / "", {ModelErrorKind::InvalidData, "destination must name a file"}},
      {dir_ / "..", {ModelErrorKind::InvalidData, "destination must name a file"}},
      {"/", {ModelErrorKind::InvalidData, "destination must name a file"}},
      {dir_ / "folder", {ModelErrorKind::InvalidData, "writer destination is not a regular file"}},
      {dir_ / "link.json", {ModelErrorKind::InvalidData, "writer destination is not a regular file"}},
      {dir_ / "dangling.json", {ModelErrorKind::InvalidData, "writer destination is not a regular file"}},
  };
  // The table holds only paths, so the entries can be created after it, as long as that happens
  // before the loop.
  fs::create_directory(dir_ / "folder");
  write(dir_ / "zh.json", "{}");
  fs::create_symlink(dir_ / "zh.json", dir_ / "link.json");
  fs::create_symlink(dir_ / "nowhere.json", dir_ / "dangling.json");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    auto resolved = resolve_model_destination(c.path);
    ASSERT_FALSE(resolved.has_value()) << *resolved;
    EXPECT_EQ(resolved.error(), c.error);
  }
  auto missing_folder = resolve_model_destination(dir_ / "missing" / "zh.json");
  ASSERT_FALSE(missing_folder.has_value());
  // The folder has to exist for its links to be resolved. Only the kind is compared, because the
  // message text depends on the system.
  EXPECT_EQ(missing_folder.error().kind, ModelErrorKind::Platform);
}

TEST_F(WriterFiles, DestinationResolutionFollowsTheFolderButNotTheName) {
  fs::create_directory(dir_ / "real");
  fs::create_directory_symlink(dir_ / "real", dir_ / "alias");
  write(dir_ / "real" / "zh.json", "{}");
  // The working folder belongs to the whole process, so it is saved here and put back before the
  // first assertion. A failure then cannot leave later tests in a folder that is about to be
  // removed.
  const fs::path cwd = fs::current_path();
  fs::current_path(dir_);
  auto relative = resolve_model_destination("alias/../real/./zh.json");
  auto through_link = resolve_model_destination("alias/zh.json");
  auto absent = resolve_model_destination("alias/new.json");
  fs::current_path(cwd);
  ASSERT_TRUE(relative && through_link && absent);
  EXPECT_EQ(*relative, dir_ / "real" / "zh.json");
  EXPECT_EQ(*through_link, dir_ / "real" / "zh.json");
  // The file itself may be missing, since only its folder is resolved. The name is appended
  // unchanged.
  EXPECT_EQ(*absent, dir_ / "real" / "new.json");
}

TEST_F(WriterFiles, SiblingNamesLeadWithADot) {
  // The name gets a dot in front and the suffix behind, in the same folder. A name that already
  // starts with a dot therefore ends up with two, as in the second line.
  EXPECT_EQ(model_dir_join("/base/.user/zh_user.json", ".ownership.lock"), "/base/.user/.zh_user.json.ownership.lock");
  EXPECT_EQ(model_dir_join("/base/.local-installation", ".lock"), "/base/..local-installation.lock");
}

TEST_F(WriterFiles, LockFilesMustBeRegularFilesButMayBeHardLinks) {
  write(dir_ / "target", "");
  // A hard link is itself a regular file, so the lock accepts it. The symbolic link to the same
  // target is refused.
  fs::create_hard_link(dir_ / "target", dir_ / "hard.lock");
  fs::create_symlink(dir_ / "target", dir_ / "soft.lock");
  fs::create_directory(dir_ / "folder.lock");
  // Opening a FIFO can block until its other end is opened, so this case also shows that the
  // refusal returns.
  ASSERT_EQ(::mkfifo((dir_ / "fifo.lock").c_str(), 0600), 0);
  make_socket(dir_ / "socket.lock");
  struct Case {
    const char* name;
    const char* refusal;  // nullptr: locked
  };
  // Links and folders get one message, FIFOs and sockets another. The first name does not exist
  // yet and is created by locking.
  const Case cases[] = {
      {"new.lock", nullptr},
      {"hard.lock", nullptr},
      {"soft.lock", "writer data is not a regular file"},
      {"folder.lock", "writer data is not a regular file"},
      {"fifo.lock", "writer data cannot be a reparse point"},
      {"socket.lock", "writer data cannot be a reparse point"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto lock = lock_writer_file(dir_ / c.name);
    if (c.refusal == nullptr) {
      ASSERT_TRUE(lock.has_value()) << lock.error().message;
      EXPECT_TRUE(fs::is_regular_file(dir_ / c.name));
    } else {
      ASSERT_FALSE(lock.has_value());
      EXPECT_EQ(lock.error(), (ModelError{ModelErrorKind::InvalidData, c.refusal}));
    }
  }
  // The refusal left the link in place and did not put a lock file over it.
  EXPECT_TRUE(fs::is_symlink(dir_ / "soft.lock"));
}

TEST_F(WriterFiles, DataFilesAreReadWholeWithoutFollowingLinks) {
  std::string big(300000, 'x');
  // One odd byte far from both ends makes a swapped, repeated or shifted block visible, which a
  // run of equal bytes would hide.
  big[123456] = 'y';
  write(dir_ / "big", big);
  write(dir_ / "empty", "");
  fs::create_symlink(dir_ / "big", dir_ / "link");
  fs::create_directory(dir_ / "folder");
  ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
  make_socket(dir_ / "socket");

  EXPECT_EQ(read_model_file(dir_ / "big").value(), big);
  // An empty file gives an empty string and an absent one gives no value, so callers can tell them
  // apart. Neither is an error.
  EXPECT_EQ(read_model_file(dir_ / "empty").value(), "");
  EXPECT_EQ(read_model_file(dir_ / "absent").value(), std::nullopt);
  struct Case {
    const char* name;
    const char* refusal;
  };
  const Case refused[] = {
      {"link", "model data is not a regular file"},
      {"folder", "model data is not a regular file"},
      {"fifo", "model data cannot be a reparse point"},
      {"socket", "model data cannot be a reparse point"},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(read_model_file(dir_ / c.name).error(), (ModelError{ModelErrorKind::InvalidData, c.refusal}));
  }

  // This reader gives the file's size and not its bytes. Its refusals below say "writer data"
  // where the other reader says "model data".
  EXPECT_EQ(read_writer_data(dir_ / "big").value(), WriterFileData{300000});
  EXPECT_EQ(read_writer_data(dir_ / "absent").value(), std::nullopt);
  for (const char* name : {"link", "folder"}) {
    EXPECT_EQ(read_writer_data(dir_ / name).error(),
              (ModelError{ModelErrorKind::InvalidData, "writer data is not a regular file"}));
  }
}

TEST_F(WriterFiles, AWitnessReplacesItsTargetAndLeavesNoStagedFile) {
  write(dir_ / "record.json", "old");
  // The first target exists and is replaced, the second does not and is created. The listing below
  // shows that both ways leave just the target.
  ASSERT_TRUE(write_writer_witness(dir_ / "record.json", "new").has_value());
  ASSERT_TRUE(write_writer_witness(dir_ / "fresh.json", "first").has_value());
  EXPECT_EQ(read(dir_ / "record.json"), "new");
  EXPECT_EQ(read(dir_ / "fresh.json"), "first");
  EXPECT_EQ(entries(), (std::vector<std::string>{"fresh.json", "record.json"}));

  // A folder in the target's place makes the rename fail: the staged file goes with the failure.
  fs::create_directory(dir_ / "taken");
  // A folder with something in it cannot be replaced by a rename.
  write(dir_ / "taken" / "inside", "");
  auto failed = write_writer_witness(dir_ / "taken", "bytes");
  ASSERT_FALSE(failed.has_value());
  EXPECT_EQ(failed.error().kind, ModelErrorKind::Platform);
  // The folder is still there and no extra name has appeared, so the bytes staged for the failed
  // write were removed.
  EXPECT_EQ(entries(), (std::vector<std::string>{"fresh.json", "record.json", "taken"}));
}

TEST_F(WriterFiles, AWitnessTargetMustNameAFileInAFolder) {
  struct Case {
    fs::path target;
    const char* message;
  };
  // The explicit length 4 keeps the NUL and the b after it. Without it the string would end at /a,
  // a valid target. These errors have the kind InvalidInput, where destination resolution reports
  // InvalidData for a path that names no file.
  const Case cases[] = {
      {"", "cannot make an empty path absolute"},
      {dir_ / "sub" / "", "writer witness must name a file"},
      {"/", "writer witness must name a file"},
      {fs::path(dir_.native() + std::string("/a\0b", 4)), "NUL in writer witness path"},
  };
  for (const Case& c : cases) {
    auto written = write_writer_witness(c.target, "x");
    ASSERT_FALSE(written.has_value());
    EXPECT_EQ(written.error(), (ModelError{ModelErrorKind::InvalidInput, c.message}));
  }
  // The targets are refused before anything is staged in the folder.
  EXPECT_TRUE(entries().empty());
}

}  // namespace
}  // namespace tavn
