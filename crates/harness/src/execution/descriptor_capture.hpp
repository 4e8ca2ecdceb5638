#pragma once

#include <memory>
#include <thread>

#include "execution/test_context.hpp"

namespace harness {

// While it lives, what reaches the process's standard descriptors (C stdio,
// raw writes, child processes, threads of no test) goes into the captured
// output of the test that runs alone at that moment, and to the standard error
// from before when no test or several run; only the report reaches the
// standard output from before. Where the descriptors cannot be redirected,
// nothing changes.
class DescriptorCapture {
public:
    DescriptorCapture();
    DescriptorCapture(const DescriptorCapture&) = delete;
    DescriptorCapture& operator=(const DescriptorCapture&) = delete;
    // Takes what is still written; from then on, what reaches the descriptors
    // goes to the standard error from before, until the process ends.
    ~DescriptorCapture();

private:
    std::thread reader_;
};

// The test whose output the descriptors carry now: the one running alone, or
// none (null).
void set_descriptor_output_owner(std::shared_ptr<TestContext> test);

// At the end of the calling thread's part of a test: waits until what it wrote
// to the descriptors, C stdio included, has been taken.
void take_descriptor_output();

}  // namespace harness
