// A second translation unit that includes the header constants, to compare copies with.
#include "qvCommon/HeaderConstants.h"

namespace qv::test {

std::mt19937& secondUnitRandomEngine() { return moduleRandomEngine; }
const std::array<std::string, 7>& secondUnitCurveTypeNames() { return curveTypeNames; }

}  // namespace qv::test
