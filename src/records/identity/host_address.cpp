#include "records/identity/host_address.h"

namespace kelvoran {

std::string GetIP(Facts& facts) { return facts.HostAddress().value_or(std::string()); }

}  // namespace kelvoran
