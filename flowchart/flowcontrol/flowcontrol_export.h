// Visibility of what QORFlowControl exports. Its factory is declared in common/flowchart.h with the
// cross-library mark.
#pragma once

#define QOR_FLOWCONTROL_EXPORT __attribute__((visibility("default")))
