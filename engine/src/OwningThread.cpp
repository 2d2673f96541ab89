/*
 * Names the offending call on stderr, then aborts, so Fail never returns.
 */
#include "engine/core/OwningThread.h"

#include <cstdio>
#include <cstdlib>

namespace engine {

void OwningThread::Fail(const char* call)
{
    std::fprintf(stderr, "%s called from a thread that does not own it\n", call);
    std::abort();
}

} // namespace engine
