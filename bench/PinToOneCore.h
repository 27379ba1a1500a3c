#pragma once

#include <sched.h>

// Benchmarks run on one core, so that every thread they start (Qt's image
// work, the batch worker) shares it and figures do not depend on the
// machine's number of cores. False when the affinity cannot be set.
inline bool pinToOneCore()
{
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof(allowed), &allowed) != 0)
        return false;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &allowed)) {
            cpu_set_t one;
            CPU_ZERO(&one);
            CPU_SET(cpu, &one);
            return sched_setaffinity(0, sizeof(one), &one) == 0;
        }
    return false;
}
