// SPDX-License-Identifier: Apache-2.0
#pragma once
// The offline packages read their fixed-width header texts with the engine library's reader, which
// the dictionary pack header shares.
#include "ime_core/base/fixed_text.h"
