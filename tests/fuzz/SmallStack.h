#pragma once

#include "FuzzCheck.h"

#include <pthread.h>

#include <functional>

/** Runs `call` on a thread of its own whose stack is `stackBytes`, and waits for it: a reader that
    recurses further than the limits allow overflows it, which is a finding, where the main
    thread's stack of megabytes would hide the recursion.
*/
inline void runWithSmallStack (const std::function<void()>& call, size_t stackBytes = 256 * 1024)
{
    pthread_attr_t attributes;
    pthread_attr_init (&attributes);
    pthread_attr_setstacksize (&attributes, stackBytes);
    pthread_t thread {};
    auto* argument = const_cast<std::function<void()>*> (&call);
    const auto started = pthread_create (
        &thread, &attributes,
        [] (void* f) -> void*
        {
            (*static_cast<std::function<void()>*> (f))();
            return nullptr;
        },
        argument);
    pthread_attr_destroy (&attributes);
    VANTREL_FUZZ_CHECK (started == 0, "thread not started");
    pthread_join (thread, nullptr);
}
