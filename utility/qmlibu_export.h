// Export macro of qmLibu: the library is built with hidden visibility and exports only what
// carries this macro.
#pragma once

#define QMLIBU_EXPORT __attribute__((visibility("default")))
