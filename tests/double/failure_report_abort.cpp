#include <cstdio>
#include <cstdlib>

#include "double/failure_report.h"

namespace kelvoran::testing {

// A fuzzer sees a failure only as a crash.
void ReportDoubleFailure(const std::string& what) {
    std::fprintf(stderr, "scripted machine: %s\n", what.c_str());
    std::abort();
}

}  // namespace kelvoran::testing
