#pragma once

#include "tools/zevtool/command_line.h"
#include "tools/zevtool/command_result.h"
#include "tools/zevtool/tool_environment.h"

namespace zev::tool {

// One function per command; each chooses its adapter, does its work and says what
// happened. None prints anything itself (the progress display aside).
CommandResult RunList(const Invocation& run, ToolEnvironment& env);
CommandResult RunEeprom(const Invocation& run, ToolEnvironment& env);
CommandResult RunEdid(const Invocation& run, ToolEnvironment& env);
CommandResult RunDraw(const Invocation& run, ToolEnvironment& env);
CommandResult RunHdmi(const Invocation& run, ToolEnvironment& env);
CommandResult RunProgram(const Invocation& run, ToolEnvironment& env);
CommandResult RunDram(const Invocation& run, ToolEnvironment& env);

}  // namespace zev::tool
