#include "malloc_count.h"

#include <string.h>

MallocCount malloc_count;
static long fail_countdown = 0;

extern "C" void *__real_malloc(size_t size);

// Defined in the coverage build only (cmake/gcov_flush.cpp): set while
// gcov writes its counters before an exec, mallocs that are not the
// browser's.
extern "C" int tavro_writing_counters __attribute__((weak));

extern "C" void *__wrap_malloc(size_t size)
{
    if (&tavro_writing_counters != NULL && tavro_writing_counters)
        return __real_malloc(size);
    if (malloc_count.calls < MALLOC_SIZES_KEPT)
        malloc_count.sizes[malloc_count.calls] = size;
    malloc_count.calls++;
    if (fail_countdown > 0 && --fail_countdown == 0) {
        malloc_count.failed++;
        return NULL;
    }
    return __real_malloc(size);
}

void fail_malloc_at(long n)
{
    fail_countdown = n;
}

void reset_malloc_count()
{
    memset(&malloc_count, 0, sizeof malloc_count);
    fail_countdown = 0;
}
