#include "records/identity/names.h"

namespace kelvoran {

std::string GetHostName(Facts& facts) { return facts.ComputerName().value_or(std::string()); }

std::string GetCurUserName(Facts& facts) { return facts.UserName().value_or(std::string()); }

}  // namespace kelvoran
