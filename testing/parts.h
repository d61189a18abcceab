#pragma once
// Real part numbers for fixtures: the shared list of 15,000 parts that the
// office trades in, so that tests meet the models, brands and packages the
// windows and the engine really see.
#include <string>
#include <vector>

namespace svctest {

struct RealPart {
    std::string model, brand, package, category;
};

// The list in file order, read once. Throws std::runtime_error naming the
// file when it cannot be read.
const std::vector<RealPart>& RealParts();

}  // namespace svctest
