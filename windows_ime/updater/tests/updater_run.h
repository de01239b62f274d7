// SPDX-License-Identifier: Apache-2.0
#pragma once
// tavn_updater run as a child with an environment of the test's choosing: its standard output and
// error apart, the result line it writes on descriptor 3, and its exit status.
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace tavn::updater::testing {

struct UpdaterRun {
  int status = -1;  // the exit status (its low 8 bits)
  std::optional<int> code;  // the whole code from descriptor 3; -1 for anything but one line
  std::string out;
  std::string err;
};

// env: variables set (an empty value removes the variable).
inline UpdaterRun run_updater_program(const std::string& program, const std::vector<std::string>& arguments,
                                      const std::map<std::string, std::string>& env) {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    if (!env.contains(text.substr(0, text.find('=')))) environment.push_back(text);
  }
  for (const auto& [name, value] : env) {
    if (!value.empty()) environment.push_back(name + "=" + value);
  }
  int out[2], err[2], code[2];
  if (::pipe(out) != 0 || ::pipe(err) != 0 || ::pipe(code) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out[1], 1);
    ::dup2(err[1], 2);
    ::dup2(code[1], 3);
    for (int fd = 4; fd < 1024; ++fd) ::close(fd);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    ::execve(program.c_str(), argv.data(), envp.data());
    ::_exit(127);
  }
  ::close(out[1]);
  ::close(err[1]);
  ::close(code[1]);
  UpdaterRun run;
  std::string code_text;
  pollfd fds[3] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}, {code[0], POLLIN, 0}};
  std::string* sinks[3] = {&run.out, &run.err, &code_text};
  for (int open = 3; open > 0;) {
    if (::poll(fds, 3, -1) < 0) break;
    for (int i = 0; i < 3; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
      if (got <= 0) {
        ::close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      } else {
        sinks[i]->append(buffer, static_cast<std::size_t>(got));
      }
    }
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  // Exactly one line, or it is no result (a child's line mixed in counts as a fault).
  if (!code_text.empty() && code_text.find('\n') == code_text.size() - 1) run.code = std::stoi(code_text);
  else if (!code_text.empty()) run.code = -1;
  return run;
}

}  // namespace tavn::updater::testing
