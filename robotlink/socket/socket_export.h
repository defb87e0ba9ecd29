#pragma once

// Marks what QORSocketSession exports; everything else stays hidden.
#define QOR_SOCKET_EXPORT __attribute__((visibility("default")))
