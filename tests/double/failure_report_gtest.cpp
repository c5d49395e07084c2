/*
 * Turns a complaint from the scripted machine into a non-fatal GoogleTest failure.
 */
#include <gtest/gtest.h>

#include "double/failure_report.h"

namespace kelvoran::testing {

void ReportDoubleFailure(const std::string& what) { ADD_FAILURE() << what; }

}  // namespace kelvoran::testing
