#include "session/TerminarPrograma.h"

#include "platform/os/Worker.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <utility>

namespace {
std::function<void()> terminacionEnTests;
}

void TerminarPrograma()
{
    if (terminacionEnTests) {
        terminacionEnTests();
        return;
    }
    // No destructor, no window close handler runs: only the buffered output is saved, and the
    // kept worker threads end by themselves rather than being killed by the process's end.
    os::EndWorkerThreads(os::DeadlineIn(std::chrono::seconds(2)));
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    std::_Exit(0);
}

void FijarTerminacionEnTests(std::function<void()> hook) { terminacionEnTests = std::move(hook); }
