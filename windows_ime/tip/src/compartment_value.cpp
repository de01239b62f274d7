// SPDX-License-Identifier: Apache-2.0
#include "compartment_value.h"

namespace tavn::tip {

// Reads and writes a compartment as a 32-bit integer held in a VARIANT. A failed read, an empty
// value and a value of another type all leave the number at 0, so check is_integer before using
// it.
CompartmentRead read_compartment(tsf::ITfCompartment& compartment) {
  com::VARIANT value;
  CompartmentRead read;
  read.status = compartment.GetValue(&value);
  if (com::failed(read.status)) return read;
  read.is_integer = value.vt == com::VT_I4;
  read.is_empty = value.vt == com::VT_EMPTY;
  if (read.is_integer) read.value = value.lVal;
  (void)com::VariantClear(&value);
  return read;
}

tsf::HRESULT write_compartment(tsf::ITfCompartment& compartment, tsf::TfClientId client_id, std::int32_t number) {
  com::VARIANT value;
  value.vt = com::VT_I4;
  value.lVal = number;
  return compartment.SetValue(client_id, &value);
}

}  // namespace tavn::tip
