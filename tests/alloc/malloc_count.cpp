#include "malloc_count.h"

#include <string.h>

MallocCount malloc_count;
static long fail_countdown = 0;

extern "C" void *__real_malloc(size_t size);

extern "C" void *__wrap_malloc(size_t size)
{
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
