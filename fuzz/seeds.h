// Seed files made by the real engine, shared by the targets.
#pragma once

#include <string>

#include "record/engine.h"

namespace brax::fuzz {

// A payments file of `n` records (every third one deleted again) in the
// scratch directory, closed.
void make_payments(Store& store, int n);
// A sealed setup file with its record and memo, closed.
void make_setup(Store& store);

}  // namespace brax::fuzz
