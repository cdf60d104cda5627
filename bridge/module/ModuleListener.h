// SPDX-License-Identifier: MIT
#pragma once

#include "bridge/module/FreshReadings.h"
#include "bridge/module/ModuleCommand.h"

namespace zr715bridge {

class ModuleDriver;

// What a module driver reports to the rest of the bridge.
class ModuleListener {
  public:
    virtual void StatusChanged(const ModuleDriver& module) = 0;
    // What the replies of a poll or a command brought, whether or not it changed anything; before
    // ReadingsChanged.
    virtual void ReadingsArrived(const ModuleDriver& module, const FreshReadings& fresh) = 0;
    // Fresh channel readings: a whole poll, or one channel read again after a command.
    virtual void ReadingsChanged(const ModuleDriver& module) = 0;
    virtual void CommandFinished(const ModuleDriver& module, const CommandResult& outcome) = 0;

  protected:
    ~ModuleListener() = default;
};

}  // namespace zr715bridge
