// SPDX-License-Identifier: Apache-2.0
/* Interrupt priority levels and signal delivery of the MIPS32 target's runtime. */
#ifndef TARGET_MIPS_INTR_H
#define TARGET_MIPS_INTR_H

#define SPL_ALL 8  /* every interrupt masked */
#define SPL_NONE 0 /* every interrupt open */

#ifdef __cplusplus
extern "C" {
#endif

/* Sets the priority level and returns the mask in force before. */
int spln(int level);
/* Restores a mask that spln returned. */
int splx(int mask);

/* Delivers a signal from interrupt level; ctx is the interrupt's context. */
int _sig_raise(int code, int signal, void *ctx);

/* Masking hooks: the runtime's defaults call spln/splx; a thread package replaces them. */
int __vornthread_intr_disable_all(void);
int __vornthread_intr_enable_all(void);
int __vornthread_intr_setmask(int mask);

#ifdef __cplusplus
}
#endif

#endif
