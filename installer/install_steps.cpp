#include "installer/install_steps.h"

InstallSteps MakeInstallSteps(const InstallStepParts& parts,
                              std::unique_ptr<InstallStepState>* state) {
    (void)parts;
    *state = std::make_unique<InstallStepState>();
    return InstallSteps{};
}
