// SPDX-License-Identifier: Apache-2.0
#include "platform/stack_trace.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <cstdlib>
#include <memory>

#include <fmt/format.h>

namespace tavn {
namespace {

// Turns the calling thread's return addresses into text, one line per frame. backtrace collects
// the addresses, dladdr maps each to a module and, where it can, a symbol, and __cxa_demangle
// makes C++ names readable. A name it refuses, such as a plain C one, stays as it was.
std::string symbol_name(const char* mangled) {
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                        &std::free);
  return status == 0 && demangled ? std::string(demangled.get()) : std::string(mangled);
}

}  // namespace

std::string current_stack_trace(std::size_t skip) {
  constexpr int kMaxFrames = 128;
  void* frames[kMaxFrames];
  const int count = ::backtrace(frames, kMaxFrames);
  // This function's own frame is never shown.
  const std::size_t first = skip + 1;
  // With 5 frames taken, skip 0 prints frames 1 to 4, numbered 0 to 3; skip 4 makes first 5 and
  // leaves nothing to print.
  if (count <= 0 || static_cast<std::size_t>(count) <= first) return "unsupported backtrace";
  std::string text;
  for (std::size_t i = first; i < static_cast<std::size_t>(count); ++i) {
    const auto address = reinterpret_cast<std::uintptr_t>(frames[i]);
    Dl_info info{};
    const bool known = ::dladdr(frames[i], &info) != 0;
    const std::string module = known && info.dli_fname != nullptr ? info.dli_fname : "?";
    if (known && info.dli_sname != nullptr) {
      const auto offset = address - reinterpret_cast<std::uintptr_t>(info.dli_saddr);
      text += fmt::format("{:>3}: {}+0x{:x} ({}) [0x{:x}]\n", i - first, symbol_name(info.dli_sname), offset, module,
                          address);
    } else {
      // Without a symbol the offset counts from the module's load base, so it does not depend on
      // where the module was loaded.
      const auto base = known ? reinterpret_cast<std::uintptr_t>(info.dli_fbase) : 0;
      text += fmt::format("{:>3}: ? ({}+0x{:x}) [0x{:x}]\n", i - first, module, address - base, address);
    }
  }
  return text;
}

}  // namespace tavn
