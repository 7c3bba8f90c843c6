// A tick of the time service written with the periodic reload as the literal
// repeated addition of the interval: the cost that the service's reload avoids.
// It keeps its own clock and slots.
//
// Its repeated addition and its table of the slots' signals have twins: the model's
// (tests/timer/model/reference_model.cpp: reload_by_repeated_addition, itimersig),
// which the service is tested against, and the service's own signal table
// (arch/mips/hal/timer.cpp). This copy stays: it is built for the bare board, where
// the model's C++ library does not exist, and must not share code with the service it
// is measured against.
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
