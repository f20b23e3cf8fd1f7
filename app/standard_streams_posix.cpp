#include "app/standard_streams.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

void secure_standard_streams() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) {
            continue;
        }
        // A new descriptor takes the lowest free number, which is this one, as every lower one
        // is open by now.
        const int nullDevice = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (nullDevice > fd) {
            dup2(nullDevice, fd);
            close(nullDevice);
        }
    }
    signal(SIGPIPE, SIG_IGN);
}
