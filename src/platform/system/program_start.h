#pragma once
// The running program's own location, and starting another program as a process of its own.

#include "core/update/update_download.h"

namespace pallidor {

// The full path of the running program, its folder and its installed data folder, each
// folder with the final "/".
ProgramLocation currentProgram();
// The file the running program was started from, which still opens as that program after an
// upgrade has put another file at its path.
std::string runningProgramImage();

class DetachedStarter : public ProgramStarter {
public:
    void startDetached(const std::string& program,
                       const std::vector<std::string>& arguments) override;
};

}  // namespace pallidor
