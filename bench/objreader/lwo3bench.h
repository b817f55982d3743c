// The LWO3 cases of the object-reader benchmark: the grid read as LWO3 beside its LWO2 twin, and
// what the node graphs of 34 surfaces add to a load.
#pragma once

#include "bench/objreader/loadtiming.h"

#include <string>

// Times the grid's LWO3 twin (written at gridLwo3) and the LWO2 grid in turn, then an object
// of 34 node-graph surfaces as LWO3 and as LWO2, and prints both; false when a load fails.
bool benchLwo3(const std::string& gridLwo2, const std::string& gridLwo3, int runs);
