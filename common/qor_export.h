// Visibility of what crosses a library boundary. The tree builds with hidden visibility; the
// factories, exported classes and globals declared in common/ carry this mark, so whichever
// library defines them exports them and every other one binds to them.
#pragma once

#define QOR_CONTRACT_EXPORT __attribute__((visibility("default")))
