// SPDX-License-Identifier: Apache-2.0
/* The simulator's module registry: installs the standard modules into a
 * simulator instance, keeps the lifecycle hooks that they register and runs
 * them, and does the generic start-up of an instance.
 *
 * Every operation takes the instance's descriptor first and asserts its
 * preconditions on it; a broken one is reported through sim_io_error, which
 * does not return. Calls on one descriptor come from one thread at a time.
 *
 * Usable from C and C++. */
#ifndef SIM_COMMON_HOOKREG_H
#define SIM_COMMON_HOOKREG_H

#ifdef __cplusplus
extern "C" {
#endif

struct sim_state;
typedef struct sim_state *SIM_DESC;

/* Only SIM_RC_OK means success: every other value, not only SIM_RC_FAIL,
 * counts as a failure wherever the registry tests a result. */
#ifdef __cplusplus
enum SIM_RC : int { SIM_RC_FAIL = 0, SIM_RC_OK = 1 };
#else
typedef enum SIM_RC { SIM_RC_FAIL = 0, SIM_RC_OK = 1 } SIM_RC;
#endif

/* The magic of a valid descriptor. */
#define SIM_MAGIC_NUMBER 0x4242

/* Installs one module into an instance; the module may add hooks meanwhile. */
typedef SIM_RC MODULE_INSTALL_FN(SIM_DESC sd);

/* The hooks of the five moments of an instance's life. */
typedef SIM_RC MODULE_INIT_FN(SIM_DESC sd);
typedef SIM_RC MODULE_RESUME_FN(SIM_DESC sd);
typedef SIM_RC MODULE_SUSPEND_FN(SIM_DESC sd);
typedef void MODULE_UNINSTALL_FN(SIM_DESC sd);
typedef void MODULE_INFO_FN(SIM_DESC sd, int verbose);

/* One node per registration: the same hook may stand in a list twice. */
typedef struct module_init_list {
    struct module_init_list *next;
    MODULE_INIT_FN *fn;
} MODULE_INIT_LIST;

typedef struct module_uninstall_list {
    struct module_uninstall_list *next;
    MODULE_UNINSTALL_FN *fn;
} MODULE_UNINSTALL_LIST;

typedef struct module_resume_list {
    struct module_resume_list *next;
    MODULE_RESUME_FN *fn;
} MODULE_RESUME_LIST;

typedef struct module_suspend_list {
    struct module_suspend_list *next;
    MODULE_SUSPEND_FN *fn;
} MODULE_SUSPEND_LIST;

typedef struct module_info_list {
    struct module_info_list *next;
    MODULE_INFO_FN *fn;
} MODULE_INFO_LIST;

/* The hook lists of an instance, each null while empty. Owned by the registry
 * from installation to uninstallation. */
struct module_list {
    MODULE_INIT_LIST *init_list;
    MODULE_UNINSTALL_LIST *uninstall_list;
    MODULE_RESUME_LIST *resume_list;
    MODULE_SUSPEND_LIST *suspend_list;
    MODULE_INFO_LIST *info_list;
};

/* Adding hooks. Init, resume and info hooks run in the order of adding;
 * suspend and uninstall hooks in the reverse order. */
void hookreg_add_init_fn(SIM_DESC sd, MODULE_INIT_FN *fn);
void hookreg_add_resume_fn(SIM_DESC sd, MODULE_RESUME_FN *fn);
void hookreg_add_suspend_fn(SIM_DESC sd, MODULE_SUSPEND_FN *fn);
void hookreg_add_uninstall_fn(SIM_DESC sd, MODULE_UNINSTALL_FN *fn);
void hookreg_add_info_fn(SIM_DESC sd, MODULE_INFO_FN *fn);

/* Running hooks. init, resume and suspend stop at the first hook that fails
 * and return SIM_RC_FAIL; nothing before it is undone. */
SIM_RC hookreg_init(SIM_DESC sd);
SIM_RC hookreg_resume(SIM_DESC sd);
SIM_RC hookreg_suspend(SIM_DESC sd);
void hookreg_info(SIM_DESC sd, int verbose);

/* Runs the uninstall hooks, then frees every list: the registry is absent
 * again. */
void hookreg_uninstall(SIM_DESC sd);

/* Installs the standard modules in their fixed order. At the first one that
 * fails, the modules installed so far are uninstalled again. */
SIM_RC hookreg_install(SIM_DESC sd);

/* Start-up before the command line is processed: names the program (after the
 * last '/' of myname, which must outlive the descriptor) and the processors,
 * applies the default configuration and installs the modules. */
SIM_RC sim_pre_argv_init(SIM_DESC sd, const char *myname);

/* Start-up after the command line is processed: binds the processors to the
 * instance and runs the init hooks. */
SIM_RC sim_post_argv_init(SIM_DESC sd);

/* Provided by the simulator framework that links the registry in. */

/* Formats and reports an error of the instance; never returns. */
void sim_io_error(SIM_DESC sd, const char *fmt, ...)
    __attribute__((noreturn, format(printf, 2, 3)));
/* A zero-filled block, released with free; never fails. */
void *zalloc(unsigned long size);
void sim_config_default(SIM_DESC sd);

MODULE_INSTALL_FN standard_install;
MODULE_INSTALL_FN sim_events_install;
MODULE_INSTALL_FN sim_engine_install;
MODULE_INSTALL_FN trace_install;
MODULE_INSTALL_FN profile_install;
MODULE_INSTALL_FN sim_core_install;
MODULE_INSTALL_FN sim_memopt_install;
MODULE_INSTALL_FN sim_watchpoint_install;

#ifdef __cplusplus
}
#endif

#endif
