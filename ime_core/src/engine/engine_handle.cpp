#include "ime_core/engine/engine_handle.h"

namespace tavn {

EngineHandle make_engine_handle(std::shared_ptr<const Engine> engine) {
  EngineHandle handle;
  handle.engine = std::move(engine);
  handle.layer = std::make_shared<UserLayer>();  // made non-const: the writer changes an unshared layer in place
  handle.options.fill(true);
  return handle;
}

}  // namespace tavn
