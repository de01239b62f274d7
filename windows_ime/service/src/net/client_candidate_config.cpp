#include "net/client_candidate_config.h"

namespace tavn {

void apply_client_candidate_config(EngineManager&, const ClientConfig&) {}

}  // namespace tavn
