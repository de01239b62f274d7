#pragma once
// The candidate settings the maker's client configuration gives every loaded engine.
#include "net_records/client_config.h"

namespace tavn {

class EngineManager;

// The configuration carries no candidate lists yet (schema and version only), so there is
// nothing to hand the engines.
void apply_client_candidate_config(EngineManager& manager, const ClientConfig& config);

}  // namespace tavn
