// SPDX-License-Identifier: Apache-2.0
/* Error numbers of the MIPS32 target's C library. */
#ifndef TARGET_ERRNO_H
#define TARGET_ERRNO_H

#ifdef __cplusplus
extern "C" {
#endif

int *__errno(void);

#ifdef __cplusplus
}
#endif

#define errno (*__errno())

#define EFAULT 14
#define ENODEV 19
#define EINVAL 22

#endif
