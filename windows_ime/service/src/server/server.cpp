// SPDX-License-Identifier: Apache-2.0
#include "server/server.h"

#include <fmt/format.h>

#include <semaphore>
#include <string>
#include <thread>
#include <utility>

#include "ime_core/platform/os_text.h"
#include "platform/local_socket.h"
#include "server/conn.h"
#include "server/connection_watch.h"
#include "session/session_log.h"
#include "threads/named_thread.h"

namespace tavn {
namespace {

// The connections that may still start; each connection thread gives its place back as it ends.
class ConnectionSlots {
 public:
  explicit ConnectionSlots(std::uint32_t limit) : free_(static_cast<std::ptrdiff_t>(limit)) {}
  bool try_take() { return free_.try_acquire(); }
  void take() { free_.acquire(); }
  void give_back() { free_.release(); }

 private:
  std::counting_semaphore<> free_;
};

// Whatever way the connection thread ends, its place goes back.
struct SlotHold {
  explicit SlotHold(std::shared_ptr<ConnectionSlots> held) : slots(std::move(held)) {}
  SlotHold(const SlotHold&) = delete;
  SlotHold& operator=(const SlotHold&) = delete;
  ~SlotHold() {
    if (slots) slots->give_back();
  }
  std::shared_ptr<ConnectionSlots> slots;
};

// What a connection thread owns from its start; the accept loop takes it back when the thread
// could not be started.
struct ConnectionStart {
  std::uint64_t id = 0;
  std::shared_ptr<ServiceContext> context;
  UniqueFd pipe;
  std::shared_ptr<ConnectionWatch> watch;
};

void pause_for(const PipeServerOptions& options, std::chrono::milliseconds wait) {
  if (options.pause) {
    options.pause(wait);
  } else {
    std::this_thread::sleep_for(wait);
  }
}

// Starts "tavn-conn-<id>"; when the thread is refused, its connection is closed here.
void start_connection(std::uint64_t id, const std::shared_ptr<ServiceContext>& context, UniqueFd pipe,
                      const std::shared_ptr<ConnectionSlots>& slots, const std::shared_ptr<ConnectionWatch>& watch,
                      const PipeServerOptions& options) {
  LogSink& log = service_log(*context);
  watch->admit(id, pipe.get());
  auto start = std::make_shared<ConnectionStart>(ConnectionStart{id, context, std::move(pipe), watch});
  std::function<void()> body = [start, slots] {
    SlotHold hold{slots};
    serve_connection(start->id, std::move(start->context), std::move(start->pipe), true, *start->watch);
  };
  std::string name = fmt::format("tavn-conn-{}", id);
  auto started = options.start_thread
                     ? options.start_thread(std::move(name), kConnectionStackBytes, std::move(body))
                     : start_named_thread_with_stack(std::move(name), kConnectionStackBytes, std::move(body));
  if (started) return;
  report_error(log, std::string(kConnectionThreadFailed) + started.error());
  (void)watch->leave(id);
  close_pipe_handle(std::move(start->pipe), true);
  start->context.reset();
  slots->give_back();
}

// A place for the client just accepted. At the limit the watch makes room for it, closing the
// oldest connection that has not shaken hands; when every one has, the client waits, connected but
// unread, until one ends, and one line says so for each time the server fills up.
void take_slot(ConnectionSlots& slots, ConnectionWatch& watch, std::uint32_t limit, bool& was_full, LogSink& log) {
  if (slots.try_take()) {
    was_full = false;
    return;
  }
  if (!watch.make_room()) {
    if (!was_full) log.write(LogLevel::Warn, connections_full_text(limit));
    was_full = true;
  }
  slots.take();
}

// The watch's thread lives while the loop admits or a connection it admitted lives on.
std::shared_ptr<ConnectionWatch> start_watch(const PipeServerOptions& options, LogSink& log) {
  auto watch = std::make_shared<ConnectionWatch>(options.clock ? options.clock : steady_connection_clock());
  if (!start_named_thread("tavn-time-limit", [watch] { watch->run(); })) {
    report_error(log, kTimeLimitThreadFailed);
  }
  return watch;
}

// Passes of the loop until the stop flag is seen; the listener is the caller's.
void serve_clients(const LocalListener& listener, const std::shared_ptr<ServiceContext>& context,
                   const std::atomic<bool>& stop, const PipeServerOptions& options, LogSink& log) {
  auto slots = std::make_shared<ConnectionSlots>(options.max_connections);
  const std::shared_ptr<ConnectionWatch> watch = start_watch(options, log);
  struct Finish {
    ConnectionWatch& watch;
    ~Finish() { watch.finish(); }
  } finish{*watch};
  std::uint64_t next_id = 1;
  bool was_full = false;
  while (!stop.load()) {
    auto client = listener.accept();
    if (!client) {
      log.write(LogLevel::Warn, std::string(kConnectionWaitFailed) + os_error_text(client.error()));
      // A shortage of descriptors or memory fails every accept at once while it lasts.
      pause_for(options, kAcceptRetryPause);
      continue;
    }
    if (stop.load()) {
      close_pipe_handle(std::move(*client), true);
      return;
    }
    take_slot(*slots, *watch, options.max_connections, was_full, log);
    // Taken before the start, so that an id is never used twice, a refused thread's included.
    const std::uint64_t id = next_id++;
    start_connection(id, context, std::move(*client), slots, watch, options);
  }
}

}  // namespace

std::string pipe_create_failed_text(const std::filesystem::path& pipe, std::string_view error) {
  return fmt::format("管道 {} 创建失败：{}", pipe.string(), error);
}

std::string connections_full_text(std::uint32_t limit) {
  return fmt::format("连接数已达上限 {}，新连接排队等待", limit);
}

void accept_loop(const std::filesystem::path& pipe, std::shared_ptr<ServiceContext> context, StopFlag stop,
                 PipeServerOptions options) {
  LogSink& log = service_log(*context);
  {
    auto listener = LocalListener::open(pipe);
    if (!listener) {
      const ListenFailure& failure = listener.error();
      report_error(log, failure.stage == ListenStage::Folder ? std::string(kPipeFolderRefused) + failure.text
                                                             : pipe_create_failed_text(pipe, failure.text));
      return;
    }
    serve_clients(*listener, context, *stop, options, log);
  }
  // The socket's name is given up by now: a client that reads this line finds no server.
  log.write(LogLevel::Info, kPipeServerStopped);
}

StopFlag start_pipe_server(const std::filesystem::path& pipe, std::shared_ptr<ServiceContext> context,
                           PipeServerOptions options) {
  auto stop = std::make_shared<std::atomic<bool>>(false);
  (void)start_named_thread("tavn-accept", [pipe, context = std::move(context), stop, options = std::move(options)] {
    accept_loop(pipe, context, stop, options);
  });
  return stop;
}

StopFlag start_accept_thread(const std::filesystem::path& pipe, std::shared_ptr<ServiceContext> context,
                             PipeServerOptions options) {
  return start_pipe_server(pipe, std::move(context), std::move(options));
}

void close_pipe_handle(UniqueFd handle, bool disconnect) { close_local_socket(std::move(handle), disconnect); }

}  // namespace tavn
