// What a Windows program includes first: its macros (`near`, `min`, `max`,
// `ERROR`, ...) must leave every public header whole.
#include <windows.h>

#include "harness/checks.hpp"
#include "harness/compare.hpp"
#include "harness/embedded_source.hpp"
#include "harness/note.hpp"
#include "harness/render.hpp"
#include "harness/run.hpp"
#include "harness/section.hpp"
#include "harness/skip.hpp"
#include "harness/source_position.hpp"
#include "harness/test.hpp"
#include "harness/test_descriptor.hpp"
#include "harness/test_section.hpp"
#include "harness/thread.hpp"

HARNESS_TEST(checks_after_windows_header) {
    CHECK_NEAR(0.1 + 0.2, 0.3, 1e-9);
    CHECK_EQ(::GetCurrentProcessId(), ::GetCurrentProcessId());
}
