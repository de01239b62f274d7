// SPDX-License-Identifier: Apache-2.0
#pragma once
// How the engine manager starts its threads (a language's load, a model's writer): through the
// service's one named-thread starter, behind a function a test can replace with one that refuses.
#include <functional>
#include <string>

namespace tavn {

// False when no thread could be started.
using ThreadStarter = std::function<bool(std::string name, std::function<void()> body)>;

// start_named_thread.
ThreadStarter service_thread_starter();

}  // namespace tavn
