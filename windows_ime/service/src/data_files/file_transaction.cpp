// SPDX-License-Identifier: Apache-2.0
#include "data_files/file_transaction.h"

#include <thread>
#include <utility>

#include "ime_core/platform/file_replace.h"
#include "ime_core/platform/file_system.h"
#include "ime_core/platform/os_text.h"

namespace tavn {

namespace {

// The data folder and those the programs make in it hold the user's own files.
constexpr unsigned kDataFolderPermissions = 0700;
constexpr mode_t kDataFilePermissions = 0600;
// How often a lock waited for with a time limit is tried again.
constexpr std::chrono::milliseconds kLockPollInterval{5};

// Makes the folder of path and its missing ancestors; 0 or the errno.
int make_parent_folders(const std::filesystem::path& path) {
  const std::filesystem::path parent = path.parent_path();
  if (parent.empty()) return 0;
  auto made = create_dirs(parent, kDataFolderPermissions);
  return made ? 0 : made.error();
}

}  // namespace

struct FileTransactionLocking {
  static FileTransactionLock make(FileLock file) { return FileTransactionLock(std::move(file)); }
};

FileTransactionLock::FileTransactionLock(FileTransactionLock&& other) noexcept : file_(std::move(other.file_)) {
  other.file_.reset();
}

FileTransactionLock& FileTransactionLock::operator=(FileTransactionLock&& other) noexcept {
  if (this != &other) {
    release();
    file_ = std::move(other.file_);
    other.file_.reset();
  }
  return *this;
}

FileTransactionLock::~FileTransactionLock() { release(); }

void FileTransactionLock::release() {
  if (!file_) return;
  // A failed unlock still ends with the close, which drops the lock as well.
  (void)file_->unlock();
  file_.reset();
}

std::filesystem::path file_transaction_lock_path(const std::filesystem::path& data_file) {
  std::filesystem::path lock = data_file;
  lock += ".lock";
  return lock;
}

FileTransactionOutcome lock_file_transaction(const std::filesystem::path& data_file, bool fail_immediately) {
  if (int error = make_parent_folders(data_file); error != 0) {
    return std::string("创建数据目录失败：") + os_error_text(error);
  }
  auto file = FileLock::open_or_errno(file_transaction_lock_path(data_file));
  if (!file) return std::string("打开文件事务锁失败：") + os_error_text(file.error());
  if (fail_immediately) {
    auto locked = file->try_lock_exclusive_or_errno();
    if (!locked) return std::string("取得文件事务锁失败：") + os_error_text(locked.error());
    if (!*locked) return FileTransactionBusy{};
  } else if (auto locked = file->lock_exclusive_or_errno(); !locked) {
    return std::string("取得文件事务锁失败：") + os_error_text(locked.error());
  }
  return FileTransactionLocking::make(std::move(*file));
}

Result<FileTransactionLock> take_file_transaction_lock(const std::filesystem::path& data_file, bool fail_immediately) {
  FileTransactionOutcome outcome = lock_file_transaction(data_file, fail_immediately);
  if (auto* text = std::get_if<std::string>(&outcome)) return fail(std::move(*text));
  if (std::holds_alternative<FileTransactionBusy>(outcome)) return fail(std::string(kFileTransactionBusyText));
  return std::move(std::get<FileTransactionLock>(outcome));
}

FileTransactionOutcome lock_file_transaction_within(const std::filesystem::path& data_file,
                                                   std::chrono::milliseconds wait) {
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    FileTransactionOutcome outcome = lock_file_transaction(data_file, true);
    if (!std::holds_alternative<FileTransactionBusy>(outcome) || std::chrono::steady_clock::now() >= deadline) {
      return outcome;
    }
    std::this_thread::sleep_for(kLockPollInterval);
  }
}

Result<void> write_file_atomic(const std::filesystem::path& path, ByteSpan bytes) {
  if (int error = make_parent_folders(path); error != 0) return fail(os_error_text(error));
  auto written = write_file_atomically_or_errno(path, bytes, kDataFilePermissions);
  if (!written) return fail(os_error_text(written.error()));
  return {};
}

Result<void> replace_data_file(const std::filesystem::path& path, ByteSpan bytes, std::string_view failure) {
  if (auto written = write_file_atomic(path, bytes); !written) return fail(std::string(failure) + written.error());
  return {};
}

}  // namespace tavn
