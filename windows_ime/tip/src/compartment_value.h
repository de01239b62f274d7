// SPDX-License-Identifier: Apache-2.0
#pragma once
// The keyboard's open/close state as the compartment holds it: a 32-bit integer, or nothing
// before anyone set it.
#include <cstdint>

#include "tip/tsf/compartment.h"

namespace tavn::tip {

struct CompartmentRead {
  tsf::HRESULT status = 0;
  bool is_integer = false;
  bool is_empty = false;
  std::int32_t value = 0;
};

CompartmentRead read_compartment(tsf::ITfCompartment& compartment);
tsf::HRESULT write_compartment(tsf::ITfCompartment& compartment, tsf::TfClientId client_id, std::int32_t number);

}  // namespace tavn::tip
