#include "session/TerminarPrograma.h"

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
    // No destructor, no window close handler runs: only the buffered output is saved.
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    std::_Exit(0);
}

void FijarTerminacionEnTests(std::function<void()> hook) { terminacionEnTests = std::move(hook); }
