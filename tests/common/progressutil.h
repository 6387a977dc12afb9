// A progress bar that draws nothing and counts its steps.
#pragma once
#include "zelvn64.h"

namespace zt {

struct CountingProgress : ProgressEx {
    int steps = 0;
    void DoStepIt() override { ++steps; }
    void DoSetPos(int) override {}
    void DoSetRange(int, int) override {}
    void ProcessAllMessages() override {}
};

} // namespace zt
