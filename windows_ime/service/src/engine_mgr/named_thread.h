#pragma once
// Starting the engine manager's own threads (a language's load, a model's writer) by name, behind
// a function a test can replace with one that cannot start any.
#include <functional>
#include <string>
#include <thread>

#include "ime_core/base/result.h"

namespace tavn {

// The started thread, or the system's text of why none could be started.
using ThreadStarter = std::function<Result<std::thread>(const std::string& name, std::function<void()> body)>;

// Starts a std::thread that names itself first.
ThreadStarter system_thread_starter();

}  // namespace tavn
