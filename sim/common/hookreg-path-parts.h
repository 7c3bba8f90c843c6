// SPDX-License-Identifier: Apache-2.0
// Private to the module registry (and its tests): the two ways it cuts a path
// short. They look alike and differ on purpose; keep them apart.
//
//   reported_file_name  the source file an assertion report names, from the
//                       path the compiler records: the scan ends at the first ':'
//                       ("w/a:b/unit" gives "a:b/unit", "d:/w/unit" the whole path).
//   program_name        the name an instance keeps of its program, from the path
//                       it was started by: a ':' is a character like any other
//                       ("a:b/c" gives "c"); a trailing '/' gives the empty string
//                       at the path's end.
//
// Both return a pointer into the path they are given. Internal linkage, so that
// the registry's object exports nothing of them.
#ifndef SIM_COMMON_HOOKREG_PATH_PARTS_H
#define SIM_COMMON_HOOKREG_PATH_PARTS_H

#include <string.h>

namespace hookreg_detail {

// The part after the last '/' that comes before the first ':'. The ':' only ends
// the scan.
static constexpr const char *reported_file_name(const char *path) {
    const char *start = path;
    for (const char *p = path; *p != '\0' && *p != ':'; ++p)
        if (*p == '/')
            start = p + 1;
    return start;
}

// The part of `path` after its last '/': all of it without one, the
// terminating null character after a trailing one.
static inline const char *program_name(const char *path) {
    const char *p = path + strlen(path);
    while (p != path && p[-1] != '/')
        --p;
    return p;
}

} // namespace hookreg_detail

#endif
