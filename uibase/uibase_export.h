#pragma once

// Symbols of the UI base library (QORUIBase) that other deliverables use.
#define QOR_UIBASE_EXPORT __attribute__((visibility("default")))
