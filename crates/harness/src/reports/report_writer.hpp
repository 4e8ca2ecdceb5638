#pragma once

#include "execution/run_events.hpp"
#include "harness/test_descriptor.hpp"

namespace harness {

// Formats the events of a run or of a listing, in the order they happen.
class ReportWriter : public RunEvents {
public:
    virtual void listing_start() = 0;
    virtual void test_listed(const TestDescriptor& test) = 0;
    virtual void listing_finish() = 0;
};

}  // namespace harness
