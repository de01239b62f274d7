// SPDX-License-Identifier: Apache-2.0
#pragma once
// The two primitives every data file of the data folder is changed through, shared by the service,
// the settings program and the updater: an exclusive lock on "<file>.lock" held around a
// read-modify-write, and the replacement of a file's whole content in one step.
//
// A transaction: take the lock, read the file, compute the new content, write_file_atomic, drop
// the lock. A caller with a mutex of its own takes that first and the file lock second.
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "ime_core/base/bytes.h"
#include "ime_core/base/result.h"
#include "ime_core/platform/file_lock.h"

namespace tavn {

// A held file-transaction lock. Dropping it releases the lock; the lock file stays, empty. A
// process that ends releases its locks with its open files.
class FileTransactionLock {
 public:
  FileTransactionLock(FileTransactionLock&& other) noexcept;
  FileTransactionLock& operator=(FileTransactionLock&&) noexcept;
  FileTransactionLock(const FileTransactionLock&) = delete;
  FileTransactionLock& operator=(const FileTransactionLock&) = delete;
  ~FileTransactionLock();

 private:
  friend struct FileTransactionLocking;
  explicit FileTransactionLock(FileLock file) : file_(std::move(file)) {}
  void release();

  std::optional<FileLock> file_;
};

// Another holder has the lock and the caller asked not to wait.
struct FileTransactionBusy {};

// Acquired, busy (only when not waiting), or the error text.
using FileTransactionOutcome = std::variant<FileTransactionLock, FileTransactionBusy, std::string>;

// What a caller that finds the lock busy reports.
inline constexpr std::string_view kFileTransactionBusyText = "文件事务锁正忙";

// The lock file of a data file: its path with ".lock" after the last name.
std::filesystem::path file_transaction_lock_path(const std::filesystem::path& data_file);

// Locks data_file's transaction lock (not the data file itself). Makes the missing folders above
// the data file (0700) and the lock file (0600) on the way. Waits as long as another holder keeps
// the lock, unless fail_immediately, which answers busy instead. Threads of one process exclude
// each other as processes do.
FileTransactionOutcome lock_file_transaction(const std::filesystem::path& data_file, bool fail_immediately);

// lock_file_transaction with busy as an error like the others, its text kFileTransactionBusyText.
Result<FileTransactionLock> take_file_transaction_lock(const std::filesystem::path& data_file, bool fail_immediately);

// lock_file_transaction that waits at most wait, then answers busy.
FileTransactionOutcome lock_file_transaction_within(const std::filesystem::path& data_file,
                                                   std::chrono::milliseconds wait);

// Replaces the whole content of the file at path: the bytes go to a new temporary beside it, which
// is flushed and renamed over path, so a reader sees the old content or the new, never a mixture.
// Makes the missing folders above it (0700); a new file is 0600. Takes no lock. The error is the OS
// error, "<message> (os error <n>)"; on failure the target is as it was and no temporary is left.
Result<void> write_file_atomic(const std::filesystem::path& path, ByteSpan bytes);

// write_file_atomic with its error after the caller's prefix ("写短语库失败：" and the like).
Result<void> replace_data_file(const std::filesystem::path& path, ByteSpan bytes, std::string_view failure);

}  // namespace tavn
