// SPDX-License-Identifier: Apache-2.0
/* The register frame that the exception entry saves on the stack, shared by the
   assembly entry and the C++ code: the context pointer of every interrupt. */
#ifndef BOARD_FRAME_H
#define BOARD_FRAME_H

/* Byte offsets; the C++ struct below is checked against them. */
#define FRAME_AT 16
#define FRAME_V0 20
#define FRAME_A0 28
#define FRAME_T0 44
#define FRAME_T8 76
#define FRAME_RA 84
#define FRAME_HI 88
#define FRAME_LO 92
#define FRAME_EPC 96
#define FRAME_STATUS 100
#define FRAME_CAUSE 104
#define FRAME_BADVADDR 108
#define FRAME_FCSR 112
#define FRAME_FPR 120 /* $f0..$f19 as ten even/odd pairs, 8-byte aligned */
#define FRAME_SIZE 200

#ifndef __ASSEMBLER__
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* What C code may clobber, as it was when the exception was taken. The callee-saved
   registers ($s0-$s7, $fp, $gp, $f20-$f31) are left to the C code's own saving. */
struct board_frame {
    uint32_t arg_save[4]; /* o32 home slots of the handler's arguments */
    uint32_t at;
    uint32_t v[2];
    uint32_t a[4];
    uint32_t t[8];
    uint32_t t8, t9;
    uint32_t ra;
    uint32_t hi, lo;
    uint32_t epc; /* where the interrupted code resumes */
    uint32_t status;
    uint32_t cause;
    uint32_t badvaddr;
    uint32_t fcsr;
    uint32_t pad;
    uint64_t fpr[10];
};

#ifdef __cplusplus
}
#endif
#endif

#endif
