/* Preloaded into the interpreter for the Python suites' sanitizer run: the interpreter's frame
 * stacks (its "arenas", which it otherwise maps with mmap whatever PYTHONMALLOC says) come from
 * malloc, so that LeakSanitizer scans them and sees the objects that running frames hold, those
 * of daemon threads included. In any other program the interpreter's function is missing and
 * nothing happens. */
#include <Python.h>
#include <stdlib.h>

#pragma weak PyObject_SetArenaAllocator

static void* arena_alloc(void* context, size_t size) {
    (void)context;
    return malloc(size);
}

static void arena_free(void* context, void* arena, size_t size) {
    (void)context;
    (void)size;
    free(arena);
}

static PyObjectArenaAllocator arenas = {NULL, arena_alloc, arena_free};

__attribute__((constructor)) static void use_malloc_for_arenas(void) {
    if (PyObject_SetArenaAllocator) PyObject_SetArenaAllocator(&arenas);
}
