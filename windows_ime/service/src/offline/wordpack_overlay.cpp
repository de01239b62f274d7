#include "offline/wordpack_overlay.h"

#include <string>

#include "engine_mgr/native_engine.h"
#include "ime_core/engine_owner_ffi/owner_calls.h"

namespace tavn {

void remove_overlay(NativeEngine& engine, std::string_view name) {
  const std::string text(name);
  overlay_job_and_wait(engine, {name}, [&text](EngineOwner* owner, std::uint64_t* ticket) {
    return put_word_pack(owner, text.c_str(), ticket);
  });
}

}  // namespace tavn
