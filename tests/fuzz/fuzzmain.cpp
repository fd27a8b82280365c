// The libFuzzer side of fuzzsupport.h.

#include <cstdio>
#include <cstdlib>

#include "tests/fuzz/fuzzsupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vsc::fuzz::ensureApp();
    return 0;
}
