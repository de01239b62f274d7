// SPDX-License-Identifier: Apache-2.0
// tavn-term: a terminal host of the service. It types keys from the terminal (raw mode) or from
// --keys through the service's socket as a text input processor does, keeps the document itself
// and prints a line after each key. With --control it sends one control request instead and prints
// the service's reply; with --watch-offline it polls the offline package download until it ends.
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <variant>
#include <vector>

#include "dirs/install_dirs.h"
#include "dirs/runtime_dir.h"
#include "ipc/pipe_name.h"
#include "platform/raw_terminal.h"
#include "term_host/control_request.h"
#include "term_host/frames_dir.h"
#include "term_host/host_session.h"
#include "term_host/key_timing.h"
#include "term_host/offline_watch.h"
#include "term_host/service_child.h"

namespace tavn {
namespace {

using namespace std::chrono_literals;

// parse_options settles which kind of run this is, and run then either makes control calls or
// opens a HostSession that one of two typing loops drives. Both loops hand keys to the session,
// print the line it gives back, and turn a failure into a message on standard error and a nonzero
// exit code. The order in run matters: the script is parsed before anything starts, the session
// closes before a service started here is stopped, and the pictures are counted last.
constexpr auto kEngineWait = 60s;
constexpr auto kServiceStartWait = 10s;
constexpr std::string_view kServiceProgram = "tavn_service";
constexpr auto kOfflineWatchPoll = 500ms;

constexpr std::string_view kUsage =
    "usage: tavn-term [--lang zh|mvf|mn_cyrl] [--keys KEYS] [--json] [--with-service] [--frames DIR] [--timing]\n"
    "       tavn-term --control ACTION\n"
    "       tavn-term --watch-offline\n"
    "  --keys KEYS     type KEYS instead of reading the terminal: characters, and {space} {enter} {tab}\n"
    "                  {bs} {del} {esc} {shift} {left} {right} {up} {down} {home} {end} {pgup} {pgdn} {lbrace}\n"
    "  --json          print the frames exchanged instead of the lines\n"
    "  --with-service  start the service (tavn_service beside this program) when none answers on\n"
    "                  this user's socket, and stop it at the end\n"
    "  --frames DIR    start a service of its own as --with-service does, which writes every present\n"
    "                  of its windows (candidate window, status bar, menus, tooltips) into DIR as\n"
    "                  NNNNNN-<class>.png with a line in DIR/frames.tsv; each key waits for its page\n"
    "                  and its paint, the frames of an earlier run are taken out first, and the end\n"
    "                  prints \"frames: DIR (N files)\"\n"
    "  --timing        print to standard error at the end how long the keys took (median, p99),\n"
    "                  from the press sent until the key's candidate page was applied, and until\n"
    "                  the answers of keys that owed no page; the keys wait until the service\n"
    "                  serves pages\n"
    "  --control ACTION  send the control action ACTION (JSON, as {\"a\":\"Status\"}) to the service on\n"
    "                  this user's socket and print its reply as one line of JSON; exit 1 when no\n"
    "                  service answers, 2 when ACTION is not a control action\n"
    "  --watch-offline  ask the service on this user's socket for its status every 500 ms and print\n"
    "                  a line each time the offline package download's line changes:\n"
    "                  \"<phase> [<done>/<total> MiB] [<rate> MiB/s [<eta> s]]\", as\n"
    "                  \"downloading 12.5/40.0 MiB 1.2 MiB/s 23 s\" (MiB with one decimal; phase building,\n"
    "                  downloading, paused or extracting; without a total only the MiB done, and no\n"
    "                  size while none are done; a rate only while bytes come, a time left only with\n"
    "                  a total); ends with \"offline download ended\" once the download is gone, or at\n"
    "                  once with \"no offline download\" when none runs (exit 0); exit 1 when no\n"
    "                  service answers\n"
    "In the terminal: Ctrl-Space taps Shift, Ctrl-D ends.\n";

struct Options {
  std::string lang = "zh";
  // An empty KEYS still counts as given: the run takes the script path with no keys instead of
  // reading the terminal.
  std::optional<std::string> keys;
  bool json = false;
  bool with_service = false;
  std::optional<std::string> frames;  // the folder the service records its windows' frames into
  bool timing = false;
  std::optional<std::string> control;  // the action's JSON text
  bool watch_offline = false;
};

// Gives nothing for an unknown word, an option without its value or options that exclude each
// other; main then prints the usage and exits 2. When an option with a value is repeated, the last
// value wins.
std::optional<Options> parse_options(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // The bound is part of the match, so a final "--keys" falls through to the last else and is
    // refused. The next word is taken whatever it looks like: "--keys --json" types the text
    // "--json".
    if ((arg == "--lang" || arg == "--keys") && i + 1 < argc) {
      (arg == "--lang" ? options.lang : options.keys.emplace()) = argv[++i];
    } else if (arg == "--json") {
      options.json = true;
    } else if (arg == "--frames" && i + 1 < argc && argv[i + 1][0] != '\0') {
      options.frames = argv[++i];
    } else if (arg == "--with-service") {
      options.with_service = true;
    } else if (arg == "--timing") {
      options.timing = true;
    } else if (arg == "--control" && i + 1 < argc) {
      options.control = argv[++i];
    } else if (arg == "--watch-offline") {
      options.watch_offline = true;
    } else {
      return std::nullopt;
    }
  }
  if (options.lang != "zh" && options.lang != "mvf" && options.lang != "mn_cyrl") return std::nullopt;
  // A control request or a watch types nothing and starts no service.
  const bool typing = options.keys || options.json || options.with_service || options.frames || options.timing;
  // --lang is not among the typing options, so it is accepted beside --control or --watch-offline
  // and has no effect there.
  if ((options.control || options.watch_offline) && typing) return std::nullopt;
  if (options.control && options.watch_offline) return std::nullopt;
  return options;
}

void print_line(const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  // Flushed each time because the terminal loop redraws a line without a newline, which a
  // line-buffered stdout would hold back.
  std::fflush(stdout);
}

// Types the keys in order and stops at the first failure with 1. Every key gives a line unless
// --json is set, and one more follows at the end if late answers changed what is shown.
int type_script(HostSession& session, const std::vector<TermKey>& keys, const Options& options) {
  // Timed keys are all typed against a service that serves pages.
  if (options.timing) {
    // A service started here announces its engine; one already running may have loaded it.
    Result<void> ready = options.with_service ? session.wait_for_engine(kEngineWait) : Result<void>{};
    // Skipped when the engine wait failed, so the check below reports whichever wait failed first.
    if (ready) ready = session.wait_for_pages(kEngineWait);
    if (!ready) {
      std::fprintf(stderr, "tavn-term: %s\n", ready.error().c_str());
      return 1;
    }
  }
  KeyTiming to_page;
  KeyTiming to_answer;
  std::string last_line;
  for (const TermKey& key : keys) {
    const auto start = std::chrono::steady_clock::now();
    auto typed = session.type(key);
    // Measured around type alone, so the wait that --frames adds further down does not count
    // towards the answer time.
    const auto took = std::chrono::steady_clock::now() - start;
    // Each key goes into exactly one of the two sets, so the two counts in the final report add up
    // to the number of keys typed.
    if (const KeyPage& page = session.last_key_page(); page.to_page) {
      to_page.add(*page.to_page);
    } else {
      to_answer.add(took);
    }
    // For one frame a key: its page is in (the first keys' pages come once the engine is ready)
    // and the window had the time to present it before the next key.
    if (typed && options.frames) typed = session.finish(kEngineWait);
    if (!typed) {
      std::fprintf(stderr, "tavn-term: %s\n", typed.error().c_str());
      return 1;
    }
    last_line = session.take_line();
    if (!options.json) print_line(last_line + "\n");
  }
  // Keys typed while the engine loaded come back once it is ready.
  if (auto finished = session.finish(kEngineWait); !finished) {
    std::fprintf(stderr, "tavn-term: %s\n", finished.error().c_str());
    return 1;
  }
  // With an empty script last_line is still empty, so the session's line is printed once if it has
  // any text.
  if (const std::string line = session.take_line(); line != last_line && !options.json) print_line(line + "\n");
  if (options.timing) {
    // Goes to standard error, apart from the lines or frames on standard output. A set without
    // keys is still reported, as 0 keys with zero times.
    std::fprintf(stderr, "key → page applied, %s\n", to_page.summary().c_str());
    std::fprintf(stderr, "key → answer (no page owed), %s\n", to_answer.summary().c_str());
  }
  return 0;
}

// Each turn waits for the socket or the terminal. Socket events only redraw the line, terminal
// bytes are decoded into keys, and a wait that ends with neither flushes what is pending. Input
// that ends gives 0, any other failure of the terminal or session setup and typing gives 1.
int type_terminal(HostSession& session, const Options& options) {
  auto terminal = RawTerminal::enter();
  if (!terminal) {
    std::fprintf(stderr, "tavn-term: %s\n", terminal.error().c_str());
    return 1;
  }
  const auto show = [&] {
    // The carriage return goes back to the start of the line and ESC [K erases to its end, so each
    // call redraws the same line in place.
    if (!options.json) print_line("\r\x1b[K" + session.take_line());
  };
  show();
  std::string pending;
  for (;;) {
    // Bytes stay in pending only when an escape sequence is unfinished. If its rest does not
    // arrive within 30 ms, the flush below turns a lone ESC into the Escape key. A much shorter
    // wait could split a slow arrow key, a longer one would delay Escape. With nothing pending,
    // the timeout merely redraws.
    auto ready = wait_terminal_or_socket(session.event_socket(), pending.empty() ? 60'000ms : 30ms);
    if (!ready) {
      std::fprintf(stderr, "\ntavn-term: %s\n", ready.error().c_str());
      return 1;
    }
    std::vector<TermKey> keys;
    if (*ready == Readable::socket) {
      if (auto taken = session.take_events(0ms); !taken) {
        std::fprintf(stderr, "\ntavn-term: %s\n", taken.error().c_str());
        return 1;
      }
      show();
      // pending is left as it was, and the next turn starts a fresh 30 ms wait for the rest of its
      // sequence.
      continue;
    }
    if (*ready == Readable::terminal) {
      auto bytes = read_terminal_bytes();
      // A failed read, the end of input and Ctrl-D all leave the loop with exit code 0. Bytes read
      // together with the Ctrl-D are not typed.
      if (!bytes || bytes->empty() || bytes->find('\x04') != std::string::npos) break;
      pending += *bytes;
      keys = take_terminal_keys(pending, false);
    } else {
      keys = take_terminal_keys(pending, true);
    }
    for (const TermKey& key : keys) {
      if (auto typed = session.type(key); !typed) {
        std::fprintf(stderr, "\ntavn-term: %s\n", typed.error().c_str());
        return 1;
      }
    }
    show();
  }
  // The redrawn line has no newline of its own, so this one puts whatever the shell prints next on
  // a new line.
  if (!options.json) print_line("\n");
  return 0;
}

// Returns 2 when the text does not parse as an action, before the socket is touched, and 1 when
// there is no runtime folder or no reply.
int send_control(std::string_view action_json) {
  auto action = parse_control_action(action_json);
  if (!action) {
    std::fprintf(stderr, "tavn-term: %s\n", action.error().c_str());
    return 2;
  }
  const Result<std::filesystem::path>& folder = runtime_dir();
  if (!folder) {
    std::fprintf(stderr, "tavn-term: %s\n", folder.error().c_str());
    return 1;
  }
  auto reply = call_control(pipe_socket_path(*folder), *action);
  if (!reply) {
    std::fprintf(stderr, "tavn-term: %s\n", reply.error().c_str());
    return 1;
  }
  print_line(reply_line(*reply) + "\n");
  return 0;
}

int watch_offline() {
  const Result<std::filesystem::path>& folder = runtime_dir();
  if (!folder) {
    std::fprintf(stderr, "tavn-term: %s\n", folder.error().c_str());
    return 1;
  }
  const std::filesystem::path socket = pipe_socket_path(*folder);
  OfflineWatch watch;
  for (;;) {
    // Every poll is a call of its own, so a service that goes away during the watch ends it with
    // 1.
    auto reply = call_control(socket, ControlAction{control_action::Status{}});
    if (!reply) {
      std::fprintf(stderr, "tavn-term: %s\n", reply.error().c_str());
      return 1;
    }
    // Only a ControlAck carries the download record; any other kind of reply is reported and ends
    // the watch.
    const auto* ack = std::get_if<response::ControlAck>(&*reply);
    if (ack == nullptr) {
      std::fprintf(stderr, "tavn-term: the service answered Status with %s\n", reply_line(*reply).c_str());
      return 1;
    }
    const OfflineWatchStep step = watch.see(ack->download);
    // Printed before finished is tested, because the last step carries both its closing line and
    // the end.
    if (step.line) print_line(*step.line + "\n");
    if (step.finished) return 0;
    std::this_thread::sleep_for(kOfflineWatchPoll);
  }
}

int run(const Options& options) {
  if (options.control) return send_control(*options.control);
  if (options.watch_offline) return watch_offline();
  std::vector<TermKey> keys;
  if (options.keys) {
    auto parsed = parse_key_script(*options.keys);
    if (!parsed) {
      std::fprintf(stderr, "tavn-term: %s\n", parsed.error().c_str());
      return 2;
    }
    keys = std::move(*parsed);
  }
  const Result<std::filesystem::path>& folder = runtime_dir();
  if (!folder) {
    std::fprintf(stderr, "tavn-term: %s\n", folder.error().c_str());
    return 1;
  }
  const std::filesystem::path socket = pipe_socket_path(*folder);
  std::vector<std::string> service_arguments;
  if (options.frames) {
    // A service that runs already records nothing for this run.
    if (service_listens(socket)) {
      std::fprintf(stderr, "tavn-term: --frames needs a service of its own, and one already answers on %s\n",
                   socket.c_str());
      return 1;
    }
    // Done only after the socket was found free, so a refused run does not touch the pictures of
    // an earlier one.
    if (auto prepared = prepare_frames_dir(*options.frames); !prepared) {
      std::fprintf(stderr, "tavn-term: %s\n", prepared.error().c_str());
      return 1;
    }
    service_arguments = ui_frames_arguments(*options.frames);
  }
  // Stays empty when a service already answers, so a service this run did not start is not stopped
  // below. It is declared before the session so that it outlives it.
  std::optional<ServiceChild> service;
  if ((options.with_service || options.frames) && !service_listens(socket)) {
    auto started = ServiceChild::start(install_dir() / kServiceProgram, service_arguments, socket, kServiceStartWait);
    if (!started) {
      std::fprintf(stderr, "tavn-term: %s\n", started.error().c_str());
      return 1;
    }
    // The move leaves the source without a process id, so its destructor does not stop the service
    // that was just started.
    service.emplace(std::move(*started));
  }
  HostOptions host;
  host.lang = options.lang;
  // The typing loops hold back their own lines under --json, which keeps those lines from mixing
  // with the frames.
  if (options.json) host.frames = [](const std::string& frame) { print_line(frame + "\n"); };
  auto session = HostSession::open(socket, std::move(host));
  // Starts as a failure and there is no early return from here on, so a session that does not open
  // still passes through the stop and the count below.
  int status = 1;
  if (!session) {
    std::fprintf(stderr, "%s\n", session.error().c_str());
  } else {
    status = options.keys ? type_script(*session, keys, options) : type_terminal(*session, options);
    session->close();
  }
  if (service) {
    // Stopped here rather than left to the destructor, which drops the result: a service that had
    // to be killed turns a run that went well into exit code 1.
    if (auto stopped = service->stop(tavn::kServiceChildStopWait); !stopped) {
      std::fprintf(stderr, "tavn-term: %s\n", stopped.error().c_str());
      status = 1;
    }
  }
  // Counted once the service has ended, so that its last present is written.
  if (options.frames) {
    if (auto pictures = count_frame_pictures(*options.frames); !pictures) {
      std::fprintf(stderr, "tavn-term: %s\n", pictures.error().c_str());
      status = 1;
    } else {
      // Printed even when typing failed; the status from above is kept.
      print_line(frames_line(*options.frames, *pictures) + "\n");
    }
  }
  return status;
}

}  // namespace
}  // namespace tavn

int main(int argc, char** argv) {
  const auto options = tavn::parse_options(argc, argv);
  if (!options) {
    // fputs needs a terminated string, which data() gives here because kUsage views a whole
    // literal.
    std::fputs(tavn::kUsage.data(), stderr);
    return 2;
  }
  return tavn::run(*options);
}
