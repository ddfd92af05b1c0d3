/*
 * Passes the kernel's thread id to setpriority, which on Linux then affects that thread alone.
 */
#include "util/thread_priority.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace tarvix {

void setCallingThreadNiceness(int niceness) {
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)), niceness);
}

}  // namespace tarvix
