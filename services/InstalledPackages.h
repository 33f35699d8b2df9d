#pragma once
#include <string>
#include <vector>

namespace services {

// The package names of the apps installed on the device, as the package manager lists them.
// Empty where the platform has no such list.
class InstalledPackages {
public:
    virtual ~InstalledPackages() = default;
    virtual std::vector<std::string> List() = 0;
};

}  // namespace services
