// SPDX-License-Identifier: Apache-2.0
/* <unistd.h>: newlib's declarations, all that newlib's own <unistd.h> includes,
   with the board's POSIX options (<machine/posix_options.h>). In place of newlib's
   <unistd.h>, its include guard too. */
#ifndef _UNISTD_H_
#define _UNISTD_H_

#include <machine/posix_options.h>
#include <sys/unistd.h>

#endif
