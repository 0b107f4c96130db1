/* Preloaded into the interpreter for the Python suites' sanitizer run: LeakSanitizer checks only
 * the process that was started, never a child it forks without exec. Such a child has the
 * parent's memory but not its other threads, so everything that only they refer to would be
 * reported as leaked, by the interpreter's early check (usercustomize) and at exit alike.
 * LeakSanitizer asks this function before every check. */
#include <sys/types.h>
#include <unistd.h>

static pid_t started_pid;

__attribute__((constructor)) static void remember_started_pid(void) { started_pid = getpid(); }

int __lsan_is_turned_off(void);
int __lsan_is_turned_off(void) { return getpid() != started_pid; }
