// SPDX-License-Identifier: Apache-2.0
/* The compiler's C++ library was configured for a Linux C library, whose
   <features.h> each of its headers includes and whose version it asks with
   __GLIBC_PREREQ. On the board the features are newlib's, and that library is
   not there at any version. */
#ifndef DEVKIT_FEATURES_H
#define DEVKIT_FEATURES_H

#include <sys/features.h>

#define __GLIBC_PREREQ(major, minor) 0

#endif
