#pragma once
// The limits a test runs with (foundation/core/limits.h), the defaults again when it
// ends:  const LimitsGuard small(Limits{.replyRows = 4});

#include "foundation/core/limits.h"

namespace vsc::test {

class LimitsGuard {
public:
    explicit LimitsGuard(const Limits& limits) { setLimits(limits); }
    ~LimitsGuard() { setLimits(Limits()); }
    LimitsGuard(const LimitsGuard&) = delete;
    LimitsGuard& operator=(const LimitsGuard&) = delete;
};

}  // namespace vsc::test
