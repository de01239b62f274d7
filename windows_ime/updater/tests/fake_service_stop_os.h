// SPDX-License-Identifier: Apache-2.0
#pragma once
// A scripted OS for the service stop: a clock that moves only when waited on, processes that end
// at scripted times, the socket's current server, the service's lock file, the machine hive's
// value, a small file tree and a companion whose run is scripted. Every handle handed out is
// counted, so a test sees that each was given back.
#include <chrono>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "platform/service_stop_os.h"

namespace tavn::updater::testing {

// Simulates everything the service stop asks of the system, in one thread and without real
// waiting. A test fills in the world fields and schedules effects with at(); the code under test
// then calls the overrides, which read and change that world. Waiting goes through advance_to(),
// which runs due effects in time order, so a process can end in the middle of a wait. Pipes,
// processes, locks and companions share one handle table, and open_handles returns to zero once
// all are closed. The record fields let a test check what was asked, how often and in which state.
class FakeServiceStopOs final : public ServiceStopOs {
 public:
  using Clock = std::chrono::steady_clock;
  using Effect = std::function<void(FakeServiceStopOs&)>;
  // Held belongs to the service, Free can be taken, and Ours lasts from a successful
  // test_service_lock until close_service_lock. Missing means there is no lock file to open.
  enum class Lock { Missing, Held, Free, Ours };

  struct Process {
    bool running = true;
    // The defaults for user and audit session match self below, so a process counts as this
    // login's own unless a test says otherwise.
    std::uint32_t uid = 1000;
    std::optional<std::uint32_t> audit_session = 7;
    std::filesystem::path image;
  };

  // World.
  Clock::time_point clock{};
  std::map<ProcessId, Process> processes;
  std::optional<ProcessId> pipe_server;
  Clock::time_point busy_until{};
  Lock lock = Lock::Missing;
  std::optional<ProcessId> lock_holder;  // a Held lock goes Free when this process ends
  LoginSession self{1000, 7};
  // A view without an entry reads as error 2; a test can store another error to script a different
  // failure.
  std::map<RegistryView, std::expected<std::string, long>> registry;
  std::set<std::filesystem::path> directories, files;
  std::map<std::filesystem::path, std::filesystem::path> links;
  bool hello_accepted = true;
  std::optional<int> companion_exit = 0;  // nullopt: the companion never ends
  Effect on_shutdown_request;              // what the service does when asked to exit
  Effect on_companion;                     // what the companion does before it ends
  Effect on_image_read;                    // what happens while the executable is looked at
  Effect on_lock_taken;

  // Records.
  std::vector<Request> sent;
  std::vector<std::chrono::milliseconds> sleeps;
  int registry_reads = 0;
  int companion_runs = 0;
  bool companion_running = false;
  int open_handles = 0;
  // One entry per attempt to open the pipe, failed ones included, so a test can see whether the
  // lock was already taken when the pipe was probed.
  std::vector<Lock> lock_at_probes;
  int lock_tests = 0;

  // The delay counts from the fake clock at the moment of the call. A zero delay doesn't run the
  // effect here but at the next settle().
  void at(Clock::duration after, Effect effect) { events_.emplace(clock + after, std::move(effect)); }
  // The process stays in the map, so its image and session remain recorded. Pipe and lock are
  // released only if this process has them; a successor already serving the pipe is not disturbed.
  void end_process(ProcessId pid) {
    processes.at(pid).running = false;
    if (pipe_server == pid) pipe_server.reset();
    if (lock == Lock::Held && lock_holder == pid) lock = Lock::Free;
  }
  // Takes over the pipe without ending the previous server, which allows a test to have two
  // processes alive at once.
  void serve(ProcessId pid, Process process) {
    processes[pid] = std::move(process);
    pipe_server = pid;
  }
  bool running(ProcessId pid) const { return processes.at(pid).running; }

  // Effects due at this very instant run before the time is read.
  Clock::time_point now() override { return settle(), clock; }
  void sleep_for(std::chrono::milliseconds wait) override {
    sleeps.push_back(wait);
    advance_to(clock + wait);
  }

  std::expected<OsHandle, PipeOpenError> open_service_pipe() override {
    settle();
    lock_at_probes.push_back(lock);
    if (!pipe_server) return std::unexpected(PipeOpenError{PipeOpenFailure::NotFound, "No such file or directory (os error 2)"});
    // The limit is exclusive: at busy_until itself the pipe opens. With no server at all the
    // answer is NotFound, even during the busy time.
    if (clock < busy_until) return std::unexpected(PipeOpenError{PipeOpenFailure::Busy, "Resource temporarily unavailable (os error 11)"});
    return hand_out(*pipe_server);
  }
  std::expected<PipePeer, std::string> pipe_peer(OsHandle pipe) override {
    const ProcessId pid = handles_.at(pipe);
    // A server that was never added to processes is reported with user 0 instead of failing the
    // call.
    return PipePeer{pid, processes.contains(pid) ? processes.at(pid).uid : 0};
  }
  std::expected<void, std::string> write_request(OsHandle, const Request& request) override {
    sent.push_back(request);
    // The request is recorded first, so the effect already sees it in sent. Hello requests trigger
    // nothing.
    if (std::holds_alternative<request::Control>(request) && on_shutdown_request) on_shutdown_request(*this);
    return {};
  }
  std::expected<Response, std::string> read_response(OsHandle) override {
    // The reply follows the latest request on any pipe, so a request must have been written before
    // a response is read.
    if (std::holds_alternative<request::Hello>(sent.back())) return response::HelloAck{24, "tavn_service", hello_accepted, {}};
    return response::ControlAck{};
  }
  void close_pipe(OsHandle pipe) override { give_back(pipe); }

  std::expected<OsHandle, std::string> open_process(ProcessId pid) override {
    // Only an unknown id fails; a process that has ended can still be opened, and waiting on it
    // then returns true at once.
    if (!processes.contains(pid)) return std::unexpected("No such process (os error 3)");
    return hand_out(pid);
  }
  std::expected<bool, std::string> wait_process_end(OsHandle process, std::chrono::milliseconds wait) override {
    const ProcessId pid = handles_.at(process);
    const Clock::time_point until = clock + wait;
    for (;;) {
      settle();
      if (!running(pid)) return true;
      // Jumps from event to event instead of straight to the deadline. With an end due at 200 ms
      // and a wait of 500 ms, the clock stops at 200 and the next pass returns true; with nothing
      // due in time it moves to 500 and reports the state there.
      if (events_.empty() || events_.begin()->first > until) {
        advance_to(until);
        return !running(pid);
      }
      advance_to(events_.begin()->first);
    }
  }
  std::expected<std::filesystem::path, std::string> process_image(OsHandle process) override {
    // Runs before the running check, so an effect that ends the process makes this same read fail.
    if (on_image_read) on_image_read(*this);
    const ProcessId pid = handles_.at(process);
    if (!running(pid)) return std::unexpected("No such process (os error 3)");
    return processes.at(pid).image;
  }
  std::expected<std::optional<std::uint32_t>, std::string> process_audit_session(OsHandle process) override {
    return processes.at(handles_.at(process)).audit_session;
  }
  std::expected<LoginSession, std::string> own_session() override { return self; }
  void close_process(OsHandle process) override { give_back(process); }

  std::expected<std::optional<OsHandle>, std::string> open_service_lock() override {
    settle();
    // A missing lock file is a successful answer with no handle, distinct from an error.
    if (lock == Lock::Missing) return std::optional<OsHandle>();
    return std::optional<OsHandle>(hand_out(0));
  }
  std::expected<LockTest, std::string> test_service_lock(OsHandle) override {
    settle();
    ++lock_tests;
    if (lock == Lock::Held) return LockTest::Held;
    lock = Lock::Ours;
    // The lock is already Ours when the effect runs, so it can stage something that happens just
    // after the lock was won.
    if (on_lock_taken) on_lock_taken(*this);
    return LockTest::Acquired;
  }
  void close_service_lock(OsHandle handle) override {
    // Closing a handle on a Held lock leaves it Held; only a lock taken through this object is
    // released.
    if (lock == Lock::Ours) lock = Lock::Free;
    give_back(handle);
  }

  std::expected<std::string, long> read_install_root(RegistryView view) override {
    ++registry_reads;
    if (auto found = registry.find(view); found != registry.end()) return found->second;
    return std::unexpected(2L);
  }

  std::expected<std::filesystem::path, std::string> real_path(const std::filesystem::path& path) override {
    // Links are looked up by the full path and resolved once; links in parent folders are not
    // followed.
    if (auto link = links.find(path); link != links.end()) return link->second;
    if (directories.contains(path) || files.contains(path)) return path;
    return std::unexpected("No such file or directory (os error 2)");
  }
  bool is_directory(const std::filesystem::path& path) override { return directories.contains(path); }
  bool is_regular_file(const std::filesystem::path& path) override { return files.contains(path); }

  std::expected<std::optional<OsHandle>, std::string> spawn_companion(const std::filesystem::path&) override {
    ++companion_runs;
    companion_running = true;
    if (on_companion) on_companion(*this);
    // Companion and lock handles map to id 0, as no entry in processes stands behind them.
    return std::optional<OsHandle>(hand_out(0));
  }
  std::expected<bool, std::string> wait_companion(OsHandle, std::chrono::milliseconds wait) override {
    // A companion that never ends uses up the whole wait and stays marked as running. Otherwise it
    // ends without moving the clock, so a service exit planned 200 ms later is still ahead.
    if (!companion_exit) {
      advance_to(clock + wait);
      return false;
    }
    companion_running = false;
    return true;
  }
  // Dereferences the optional, so this may be called only when the companion has an exit code,
  // that is, after wait_companion returned true.
  std::expected<int, std::string> companion_exit_code(OsHandle) override { return *companion_exit; }
  void close_companion(OsHandle handle) override { give_back(handle); }

 private:
  OsHandle hand_out(ProcessId pid) {
    ++open_handles;
    handles_[next_handle_] = pid;
    // Numbers are not reused, so a handle that was already closed can't match a later one.
    return next_handle_++;
  }
  void give_back(OsHandle handle) {
    // Counts down only when the handle was still open, so closing one twice doesn't hide another
    // that was left open.
    if (handles_.erase(handle) == 1) --open_handles;
  }
  void settle() {
    while (!events_.empty() && events_.begin()->first <= clock) {
      // The effect is taken out of the map before it runs because it may call at() and add events.
      // The loop looks again afterwards, so new ones already due run too.
      Effect effect = std::move(events_.begin()->second);
      events_.erase(events_.begin());
      effect(*this);
    }
  }
  void advance_to(Clock::time_point when) {
    while (!events_.empty() && events_.begin()->first <= when) {
      // The clock is set to each event's own time first. An effect at 200 ms that schedules
      // another 100 ms later thus lands on 300, and still runs within an advance to 500. std::max
      // keeps time from going backwards.
      clock = std::max(clock, events_.begin()->first);
      settle();
    }
    clock = std::max(clock, when);
    settle();
  }

  std::multimap<Clock::time_point, Effect> events_;
  std::map<OsHandle, ProcessId> handles_;
  OsHandle next_handle_ = 3;
};

// The installed service 100 of this user, serving its socket and holding its lock, under
// /opt/tavn with its companion beside it; asked by the companion, it exits 200 ms later.
inline constexpr ProcessId kService = 100;
inline constexpr ProcessId kNewcomer = 200;

inline void install_running_service(FakeServiceStopOs& os) {
  os.directories = {"/opt/tavn", "/opt/tavn/1.1.99"};
  os.files = {"/opt/tavn/1.1.99/tavn_service", "/opt/tavn/1.1.99/tavn_updater"};
  os.registry.emplace(RegistryView::Bits64, "/opt/tavn");
  // User 1000 and session 7 equal the fake's own session, and the image lies below the registered
  // root, so identity checks start from a matching service.
  os.serve(kService, {true, 1000, 7, "/opt/tavn/1.1.99/tavn_service"});
  os.lock = FakeServiceStopOs::Lock::Held;
  os.lock_holder = kService;
  os.on_companion = [](FakeServiceStopOs& world) {
    world.at(std::chrono::milliseconds(200), [](FakeServiceStopOs& w) { w.end_process(kService); });
  };
  // A direct exit request has the same effect as the companion's run. This is a copy, so a test
  // can replace either one alone.
  os.on_shutdown_request = os.on_companion;
}

}  // namespace tavn::updater::testing
