// SPDX-License-Identifier: Apache-2.0
#include "platform/raw_terminal.h"

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>

#include "ime_core/platform/os_text.h"

namespace tavn {
namespace {

// Written once before the handlers are installed, read by them.
struct termios g_saved{};
// True only while g_saved holds settings worth putting back; the signal handler and the destructor
// both go through this check.
std::atomic<bool> g_saved_valid{false};
constexpr int kRestoreSignals[] = {SIGINT, SIGTERM, SIGHUP};

void restore_saved() {
  // TCSAFLUSH also discards input not yet read, so keys typed in raw mode don't reach whatever
  // reads the terminal next.
  if (g_saved_valid.load()) (void)tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_saved);
}

// Only async-signal-safe calls: the terminal put back, then the signal's own default action.
extern "C" void restore_and_reraise(int signal_number) {
  restore_saved();
  ::signal(signal_number, SIG_DFL);
  ::raise(signal_number);
}

}  // namespace

Result<RawTerminal> RawTerminal::enter() {
  if (isatty(STDIN_FILENO) == 0) return fail("standard input is not a terminal");
  if (tcgetattr(STDIN_FILENO, &g_saved) != 0) return fail("tcgetattr: " + os_error_text(errno));
  // Set before the handlers go in, so a signal arriving straight after finds a valid copy to
  // restore.
  g_saved_valid.store(true);
  struct sigaction action{};
  action.sa_handler = restore_and_reraise;
  sigemptyset(&action.sa_mask);
  for (int s : kRestoreSignals) (void)sigaction(s, &action, nullptr);
  struct termios raw = g_saved;
  // Keys as bytes; Ctrl-C still raises SIGINT, whose handler restores the terminal.
  raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP);
  // Without ICANON bytes arrive without waiting for a newline, and without ECHO they aren't shown.
  // ISIG is left as it was, which is what keeps Ctrl-C a signal.
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN);
  // A read blocks until at least one byte is there, with no timer.
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw) != 0) {
    // Kept at once, since the signal calls below may overwrite errno.
    const int error = errno;
    g_saved_valid.store(false);
    for (int s : kRestoreSignals) ::signal(s, SIG_DFL);
    return fail("tcsetattr: " + os_error_text(error));
  }
  RawTerminal terminal;
  terminal.active_ = true;
  return terminal;
}

RawTerminal::~RawTerminal() {
  if (!active_) return;
  // Restoring comes before the flag is cleared: a signal in between merely restores twice, whereas
  // the other order could end the process with the terminal still raw.
  restore_saved();
  g_saved_valid.store(false);
  for (int s : kRestoreSignals) ::signal(s, SIG_DFL);
}

Result<Readable> wait_terminal_or_socket(int socket, std::chrono::milliseconds wait) {
  struct pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {socket, POLLIN, 0}};
  for (;;) {
    const int ready = ::poll(fds, 2, static_cast<int>(wait.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) return fail("poll: " + os_error_text(errno));
    if (ready == 0) return Readable::none;
    // Any event counts, a hang-up included. The socket wins when both are ready; the keys stay
    // unread and are reported by a later call.
    if (fds[1].revents != 0) return Readable::socket;
    return Readable::terminal;
  }
}

Result<std::string> read_terminal_bytes() {
  char buffer[256];
  for (;;) {
    const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return fail("read: " + os_error_text(errno));
    // At most 256 bytes come per call, so a long paste or a multi-byte key may be split across
    // calls. An empty string means end of input.
    return std::string(buffer, static_cast<std::size_t>(got));
  }
}

}  // namespace tavn
