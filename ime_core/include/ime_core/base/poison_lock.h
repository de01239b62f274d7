// SPDX-License-Identifier: Apache-2.0
#pragma once
// Locks that remember a holder which left by exception. The guarded state may be half-updated
// after such an exit, so every later locker is refused with LockPoisoned until an owner that
// knows how to repair the state calls clear_poison(). Readers count as holders too: a reader that
// fails is as much a sign of broken state as a writer that fails.
#include <atomic>
#include <exception>
#include <expected>
#include <mutex>
#include <shared_mutex>
#include <utility>

namespace tavn {

// Callers map this to their own named error text.
struct LockPoisoned {
  friend bool operator==(LockPoisoned, LockPoisoned) = default;
};

namespace detail {

// Marks the flag when the holder's scope ends by an exception that started after the guard did.
// Comparing counts (not "any exception in flight") keeps a guard taken inside a destructor that
// runs during unwinding from breaking the lock when it is released normally.
class PoisonOnUnwind {
 public:
  explicit PoisonOnUnwind(std::atomic<bool>* flag) noexcept
      : flag_(flag), exceptions_at_start_(std::uncaught_exceptions()) {}
  PoisonOnUnwind(PoisonOnUnwind&& other) noexcept
      : flag_(std::exchange(other.flag_, nullptr)), exceptions_at_start_(other.exceptions_at_start_) {}
  PoisonOnUnwind& operator=(PoisonOnUnwind&&) = delete;
  PoisonOnUnwind(const PoisonOnUnwind&) = delete;
  PoisonOnUnwind& operator=(const PoisonOnUnwind&) = delete;
  // Runs before the owning guard's lock member is released, so the next locker sees the flag.
  ~PoisonOnUnwind() {
    if (flag_ != nullptr && std::uncaught_exceptions() > exceptions_at_start_) {
      flag_->store(true);
    }
  }

 private:
  std::atomic<bool>* flag_;
  int exceptions_at_start_;
};

}  // namespace detail

template <class T>
class PoisonMutex {
 public:
  class Guard {
   public:
    Guard(Guard&&) noexcept = default;
    Guard& operator=(Guard&&) = delete;

    T& operator*() const noexcept { return *value_; }
    T* operator->() const noexcept { return value_; }

   private:
    friend class PoisonMutex;
    Guard(std::unique_lock<std::mutex> lock, std::atomic<bool>* flag, T* value) noexcept
        : lock_(std::move(lock)), poison_(flag), value_(value) {}

    // Declared first so it is destroyed last: the flag is set while the mutex is still held.
    std::unique_lock<std::mutex> lock_;
    detail::PoisonOnUnwind poison_;
    T* value_;
  };

  PoisonMutex() = default;
  explicit PoisonMutex(T value) : value_(std::move(value)) {}
  template <class... Args>
  explicit PoisonMutex(std::in_place_t, Args&&... args) : value_(std::forward<Args>(args)...) {}
  PoisonMutex(const PoisonMutex&) = delete;
  PoisonMutex& operator=(const PoisonMutex&) = delete;

  std::expected<Guard, LockPoisoned> lock() {
    std::unique_lock lock(mutex_);
    // Checked after acquiring: a waiter that queued behind the failing holder must see its mark.
    if (poisoned_.load()) return std::unexpected(LockPoisoned{});
    return Guard(std::move(lock), &poisoned_, &value_);
  }

  // For the owner that repairs the state: the guard is handed out even when the lock is broken.
  Guard lock_ignoring_poison() { return Guard(std::unique_lock(mutex_), &poisoned_, &value_); }

  bool is_poisoned() const noexcept { return poisoned_.load(); }
  void clear_poison() noexcept { poisoned_.store(false); }

 private:
  std::mutex mutex_;
  std::atomic<bool> poisoned_{false};
  T value_{};
};

template <class T>
class PoisonRwLock {
 public:
  class ReadGuard {
   public:
    ReadGuard(ReadGuard&&) noexcept = default;
    ReadGuard& operator=(ReadGuard&&) = delete;

    const T& operator*() const noexcept { return *value_; }
    const T* operator->() const noexcept { return value_; }

   private:
    friend class PoisonRwLock;
    ReadGuard(std::shared_lock<std::shared_mutex> lock, std::atomic<bool>* flag, const T* value) noexcept
        : lock_(std::move(lock)), poison_(flag), value_(value) {}

    std::shared_lock<std::shared_mutex> lock_;
    detail::PoisonOnUnwind poison_;
    const T* value_;
  };

  class WriteGuard {
   public:
    WriteGuard(WriteGuard&&) noexcept = default;
    WriteGuard& operator=(WriteGuard&&) = delete;

    T& operator*() const noexcept { return *value_; }
    T* operator->() const noexcept { return value_; }

   private:
    friend class PoisonRwLock;
    WriteGuard(std::unique_lock<std::shared_mutex> lock, std::atomic<bool>* flag, T* value) noexcept
        : lock_(std::move(lock)), poison_(flag), value_(value) {}

    std::unique_lock<std::shared_mutex> lock_;
    detail::PoisonOnUnwind poison_;
    T* value_;
  };

  PoisonRwLock() = default;
  explicit PoisonRwLock(T value) : value_(std::move(value)) {}
  template <class... Args>
  explicit PoisonRwLock(std::in_place_t, Args&&... args) : value_(std::forward<Args>(args)...) {}
  PoisonRwLock(const PoisonRwLock&) = delete;
  PoisonRwLock& operator=(const PoisonRwLock&) = delete;

  std::expected<ReadGuard, LockPoisoned> read() const {
    std::shared_lock lock(mutex_);
    if (poisoned_.load()) return std::unexpected(LockPoisoned{});
    return ReadGuard(std::move(lock), &poisoned_, &value_);
  }

  std::expected<WriteGuard, LockPoisoned> write() {
    std::unique_lock lock(mutex_);
    if (poisoned_.load()) return std::unexpected(LockPoisoned{});
    return WriteGuard(std::move(lock), &poisoned_, &value_);
  }

  // For the owner that repairs the state: the guard is handed out even when the lock is broken.
  WriteGuard write_ignoring_poison() { return WriteGuard(std::unique_lock(mutex_), &poisoned_, &value_); }

  bool is_poisoned() const noexcept { return poisoned_.load(); }
  void clear_poison() noexcept { poisoned_.store(false); }

 private:
  mutable std::shared_mutex mutex_;
  mutable std::atomic<bool> poisoned_{false};
  T value_{};
};

}  // namespace tavn
