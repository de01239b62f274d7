// SPDX-License-Identifier: Apache-2.0
#pragma once
// What a process's threads spent on the processor, from /proc: the whole process and the threads
// of one name; shared by the benchmarks that count the work done between keys.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

namespace tavn::bench {

// utime + stime of a /proc stat line, in ms; the fields after the command's closing parenthesis.
inline double stat_cpu_ms(const std::filesystem::path& stat) {
  std::ifstream in(stat);
  std::string line;
  std::getline(in, line);
  const std::size_t close = line.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(line.substr(close + 2));
  std::string field;
  double ticks = 0;
  for (int i = 3; fields >> field; ++i) {
    if (i == 14 || i == 15) ticks += std::stod(field);
    if (i == 15) break;
  }
  return ticks * 1000.0 / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

struct ProcessCpu {
  double total_ms = 0;
  double named_ms = 0;  // the threads of the name asked for
};

inline ProcessCpu process_cpu(std::int64_t pid, std::string_view thread_name) {
  const std::filesystem::path proc = "/proc/" + std::to_string(pid);
  ProcessCpu cpu;
  cpu.total_ms = stat_cpu_ms(proc / "stat");
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator(proc / "task", error)) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    std::getline(comm, name);
    if (name == thread_name) cpu.named_ms += stat_cpu_ms(task.path() / "stat");
  }
  return cpu;
}

}  // namespace tavn::bench
