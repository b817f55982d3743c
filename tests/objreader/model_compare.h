// Two Models compared record by record and field by field (gtest expectations), for objects
// read from twin files.
#pragma once

#include "objreader/objreader.h"

// Every field of every record reachable from the models, pointers between records compared by
// what they point at (a polygon's surface by name, a vertex-map reference by map and entry).
void expectSameModel(const Model& expected, const Model& actual);
