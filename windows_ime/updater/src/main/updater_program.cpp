// SPDX-License-Identifier: Apache-2.0
#include "flow/updater_main.h"

// Passes the arguments to updater_main and returns its result unchanged.
int main(int argc, char** argv) { return tavn::updater::updater_main(argc, argv); }
