#pragma once

// Symbols of the tool runner library (QORToolRunner) that the program uses.
#define QOR_TOOLRUNNER_EXPORT __attribute__((visibility("default")))
