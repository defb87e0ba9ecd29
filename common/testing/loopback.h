// Loopback addresses for test peers on the fixed ports (the robot's 6100, discovery's 6000, the
// web services' 8080 and 8081): every address of 127.0.0.0/8 is this machine's own, so each test
// takes one that no other test process uses and binds the fixed port there.
#pragma once

#include <QString>

namespace qor::testing
{

// "127.A.B.C": A.B from this process's id, C a counter (256 addresses a process before they
// come round again); never in 127.0.0.0/16, which older tests reserve by hand. Any thread.
QString freshLoopbackAddress();

} // namespace qor::testing
