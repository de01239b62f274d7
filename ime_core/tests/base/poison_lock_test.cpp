// SPDX-License-Identifier: Apache-2.0
#include "ime_core/base/poison_lock.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <latch>
#include <stdexcept>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace tavn {
namespace {

using Data = std::vector<int>;

static_assert(std::is_const_v<std::remove_reference_t<decltype(*std::declval<PoisonRwLock<Data>::ReadGuard&>())>>,
              "a read guard must not hand out mutable access");

// Both lock kinds over the same data; each case below breaks one of them through one kind of holder.
struct Locks {
  PoisonMutex<Data> mutex{Data{1}};
  PoisonRwLock<Data> rw{Data{1}};
};

struct HolderCase {
  const char* name;
  // Touches the data while holding the lock and then throws from inside the holder.
  std::function<void(Locks&)> fail_while_holding;
  std::function<bool(const Locks&)> is_poisoned;
  std::function<void(Locks&)> clear;
  // Tries every way into the lock that failed; answers how many were granted, of how many.
  std::function<int(Locks&)> ways_granted;
  int ways;
};

// Keeps the registered test names stable: without it the case prints as its raw bytes.
void PrintTo(const HolderCase& c, std::ostream* out) { *out << c.name; }

int granted(PoisonMutex<Data>& m) { return m.lock().has_value() ? 1 : 0; }
int granted(PoisonRwLock<Data>& rw) {
  // One statement each: a granted guard lives to the end of its full expression.
  int n = rw.read().has_value() ? 1 : 0;
  n += rw.write().has_value() ? 1 : 0;
  return n;
}

const HolderCase kHolderCases[] = {
    {"mutex",
     [](Locks& l) {
       auto g = l.mutex.lock();
       ASSERT_TRUE(g.has_value());
       (*g)->push_back(2);
       throw std::runtime_error("holder failed");
     },
     [](const Locks& l) { return l.mutex.is_poisoned(); }, [](Locks& l) { l.mutex.clear_poison(); },
     [](Locks& l) { return granted(l.mutex); }, 1},
    {"rw_read",
     [](Locks& l) {
       auto g = l.rw.read();
       ASSERT_TRUE(g.has_value());
       ASSERT_EQ((*g)->size(), 1u);
       throw std::runtime_error("holder failed");
     },
     [](const Locks& l) { return l.rw.is_poisoned(); }, [](Locks& l) { l.rw.clear_poison(); },
     [](Locks& l) { return granted(l.rw); }, 2},
    {"rw_write",
     [](Locks& l) {
       auto g = l.rw.write();
       ASSERT_TRUE(g.has_value());
       (*g)->push_back(2);
       throw std::runtime_error("holder failed");
     },
     [](const Locks& l) { return l.rw.is_poisoned(); }, [](Locks& l) { l.rw.clear_poison(); },
     [](Locks& l) { return granted(l.rw); }, 2},
};

class PoisonByHolder : public testing::TestWithParam<HolderCase> {};

TEST_P(PoisonByHolder, ExceptionBreaksLockForEveryLaterLockerUntilCleared) {
  const HolderCase& c = GetParam();
  Locks locks;
  EXPECT_THROW(c.fail_while_holding(locks), std::runtime_error);
  ASSERT_TRUE(c.is_poisoned(locks));

  // Every way in is refused, repeatedly: a refusal must also release the lock it took to look.
  EXPECT_EQ(c.ways_granted(locks), 0);
  EXPECT_EQ(c.ways_granted(locks), 0);

  c.clear(locks);
  EXPECT_FALSE(c.is_poisoned(locks));
  EXPECT_EQ(c.ways_granted(locks), c.ways);
}

INSTANTIATE_TEST_SUITE_P(Holders, PoisonByHolder, testing::ValuesIn(kHolderCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PoisonMutex, RepairSeesTheHalfDoneUpdateAndClears) {
  PoisonMutex<Data> mutex{Data{1}};
  EXPECT_THROW(
      {
        auto g = mutex.lock();
        (*g)->push_back(2);
        throw std::runtime_error("failed mid-update");
      },
      std::runtime_error);
  ASSERT_FALSE(mutex.lock().has_value());
  {
    auto repair = mutex.lock_ignoring_poison();
    EXPECT_EQ(*repair, (Data{1, 2}));
    repair->pop_back();
    mutex.clear_poison();
  }
  auto g = mutex.lock();
  ASSERT_TRUE(g.has_value());
  EXPECT_EQ(**g, Data{1});
}

TEST(PoisonRwLock, RepairThroughWriteIgnoringPoison) {
  PoisonRwLock<Data> rw{Data{1}};
  EXPECT_THROW(
      {
        auto g = rw.write();
        (*g)->push_back(2);
        throw std::runtime_error("failed mid-update");
      },
      std::runtime_error);
  {
    auto repair = rw.write_ignoring_poison();
    EXPECT_EQ(*repair, (Data{1, 2}));
    *repair = Data{7};
    rw.clear_poison();
  }
  auto r = rw.read();
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(**r, Data{7});
}

TEST(PoisonMutex, NormalExitsDoNotBreakTheLock) {
  PoisonMutex<int> mutex{0};
  { **mutex.lock() += 1; }
  // An exception thrown and caught while the guard stays alive is not the holder leaving by it.
  {
    auto g = mutex.lock();
    try {
      throw std::runtime_error("handled");
    } catch (const std::runtime_error&) {
      **g += 1;
    }
  }
  // A guard moved out of the result still releases cleanly.
  {
    auto g = std::move(*mutex.lock());
    *g += 1;
  }
  EXPECT_FALSE(mutex.is_poisoned());
  EXPECT_EQ(**mutex.lock(), 3);
}

// Locks and releases normally from a destructor; when that runs during unwinding an exception is
// already in flight, which must not count against this holder.
struct LocksInDestructor {
  PoisonMutex<int>* mutex;
  PoisonRwLock<int>* rw;
  ~LocksInDestructor() {
    if (auto g = mutex->lock()) **g += 1;
    if (auto g = rw->write()) **g += 1;
    if (auto g = rw->read()) (void)**g;
  }
};

TEST(PoisonMutex, GuardTakenDuringUnwindingAndReleasedNormallyDoesNotPoison) {
  PoisonMutex<int> mutex{0};
  PoisonRwLock<int> rw{0};
  auto fail_with_locker_alive = [&] {
    LocksInDestructor locker{&mutex, &rw};
    throw std::runtime_error("unrelated failure");
  };
  EXPECT_THROW(fail_with_locker_alive(), std::runtime_error);
  EXPECT_FALSE(mutex.is_poisoned());
  EXPECT_FALSE(rw.is_poisoned());
  EXPECT_EQ(**mutex.lock(), 1);
  EXPECT_EQ(**rw.read(), 1);
}

TEST(PoisonMutex, WaiterQueuedBehindFailingHolderSeesTheError) {
  PoisonMutex<int> mutex{0};
  std::latch holding(1);
  std::latch waiter_started(1);
  std::thread holder([&] {
    try {
      auto g = mutex.lock();
      holding.count_down();
      waiter_started.wait();
      throw std::runtime_error("holder failed");
    } catch (const std::runtime_error&) {
    }
  });
  holding.wait();
  waiter_started.count_down();
  // Whether this call queues before or after the holder's exit, it must come back refused.
  EXPECT_FALSE(mutex.lock().has_value());
  holder.join();
  EXPECT_TRUE(mutex.is_poisoned());
}

}  // namespace
}  // namespace tavn
