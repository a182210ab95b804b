#pragma once
// The running program's own location, and starting another program as a process of its own.

#include "connection/update_download.h"

namespace pallidor {

// The full path of the running program, its folder and its installed data folder, each
// folder with the final "/".
ProgramLocation currentProgram();

class DetachedStarter : public ProgramStarter {
public:
    void startDetached(const std::string& program,
                       const std::vector<std::string>& arguments) override;
};

}  // namespace pallidor
