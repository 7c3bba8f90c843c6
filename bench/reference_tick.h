// A tick of the time service written with the periodic reload as the literal
// repeated addition of the interval: the cost that the service's reload avoids.
// It keeps its own clock and slots.
#ifndef BENCH_REFERENCE_TICK_H
#define BENCH_REFERENCE_TICK_H

#include <sys/time.h>

struct reference_service {
    timeval curtime;
    unsigned int tick;
    itimerval slots[4];
};

unsigned int reference_tick(reference_service *service, unsigned int ticks);

#endif
