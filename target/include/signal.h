// SPDX-License-Identifier: Apache-2.0
/* Signals of the MIPS32 target's runtime. */
#ifndef TARGET_SIGNAL_H
#define TARGET_SIGNAL_H

#define SIGALRM 14
#define SIGVTALRM 26
#define SIGPROF 27
#define SIGUSR1 30
#define NSIG 32

typedef void (*sighandler_t)(int signal);

#define SIG_DFL ((sighandler_t)0)
#define SIG_IGN ((sighandler_t)1)
#define SIG_ERR ((sighandler_t)-1)

#ifdef __cplusplus
extern "C" {
#endif

sighandler_t signal(int signal, sighandler_t handler);

/* Delivers a signal from interrupt level; ctx is the interrupt's context. */
int _sig_raise(int code, int signal, void *ctx);

#ifdef __cplusplus
}
#endif

#endif
