// Takes a fresh loopback address, binds the robot's port 6100 there and prints
// "<address> bound" (or "<address> failed"); holds the port until its input closes.
#include "common/testing/loopback.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>

int main()
{
    const QString address = qor::testing::freshLoopbackAddress();
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(6100);
    const bool ok = inet_pton(AF_INET, address.toLatin1().constData(), &sa.sin_addr) == 1 &&
                    bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0 && listen(fd, 1) == 0;
    std::printf("%s %s\n", address.toLatin1().constData(), ok ? "bound" : "failed");
    std::fflush(stdout);
    char c;
    while (read(0, &c, 1) > 0) {
    }
    close(fd);
    return ok ? 0 : 1;
}
