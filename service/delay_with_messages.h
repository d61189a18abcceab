#pragma once
// A wait that keeps the calling thread's own work going: the self-update
// waits this way while its thread still has messages to answer.
#include <functional>

namespace svc {

// Until `milliseconds` have passed since the call, or `terminating` says
// the program ends (checked first, so a program that ends returns at once):
// runs `processPending` (the work waiting on the calling thread), then
// sleeps 10 ms. Either function may be empty.
void DelayWithMessages(unsigned milliseconds, const std::function<void()>& processPending = {},
                       const std::function<bool()>& terminating = {});

}  // namespace svc
