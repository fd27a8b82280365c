// The libFuzzer side of fuzzsupport.h.

#include <cstdio>
#include <cstdlib>

#include "tests/fuzz/fuzzsupport.h"

namespace vsc::fuzz {
void failProperty(const char* what) {
    std::fprintf(stderr, "property failed: %s\n", what);
    std::abort();
}
}  // namespace vsc::fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vsc::fuzz::ensureApp();
    return 0;
}
