#pragma once
// What the scheduler knows of whoever owns timed sequences and invokes (the
// scene's components derive from it): a weak handle to it, which ends its
// sequences when it goes, the slots of its running sequences, and a call of one
// of its no-argument methods by name when an invoke falls due.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/handle.h"

namespace sc {

class SequenceOwner : public Handled {
public:
    // Runs the no-argument method `method` for a due invoke. An owner with no
    // such method logs it; an exception it throws is logged; either way the
    // frame goes on.
    virtual void runInvoke(const std::string& method) = 0;

private:
    friend class Scheduler;
    std::vector<std::uint32_t> sequenceSlots_;
};

}  // namespace sc
