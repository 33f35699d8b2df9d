/*
 * Answers with the package names given at construction; List returns a copy, so callers may change
 * their result without affecting later answers.
 */
#pragma once
#include "services/InstalledPackages.h"

#include <string>
#include <vector>

namespace services {

class SandboxInstalledPackages final : public InstalledPackages {
public:
    explicit SandboxInstalledPackages(std::vector<std::string> packages = {"com.example.store", "com.example.services"})
        : packages_(std::move(packages)) {}
    std::vector<std::string> List() override { return packages_; }

private:
    std::vector<std::string> packages_;
};

}  // namespace services
