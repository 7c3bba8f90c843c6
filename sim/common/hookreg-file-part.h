// Private to the module registry (and its tests): the file part of a source path
// as assertion reports name it.
#ifndef SIM_COMMON_HOOKREG_FILE_PART_H
#define SIM_COMMON_HOOKREG_FILE_PART_H

namespace hookreg_detail {

// The part after the last '/' that comes before the first ':'. The ':' only ends
// the scan: "w/a:b/unit" gives "a:b/unit", "d:/w/unit" the whole path.
// Internal linkage, so that the registry's object exports nothing of it.
static constexpr const char *file_part(const char *path) {
    const char *start = path;
    for (const char *p = path; *p != '\0' && *p != ':'; ++p) {
        if (*p == '/') {
            start = p + 1;
        }
    }
    return start;
}

} // namespace hookreg_detail

#endif
