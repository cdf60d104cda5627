// SPDX-License-Identifier: MIT
#pragma once

// Where this build put what the tests run, and where its checkout is. Each test program defines
// the ones it uses in a small file the build generates, so that every other test file compiles
// to the same object in any checkout and comes from the compiler cache.
namespace built {

extern const char* const kQuorvelPath;
extern const char* const kZr715ctlPath;
extern const char* const kZr715SimPath;
extern const char* const kZr715BridgePath;
extern const char* const kInstallerPath;
extern const char* const kConsoleDriverPath;
extern const char* const kBridgeUnitPath;
extern const char* const kWatchUnitPath;
extern const char* const kManPageDir;
extern const char* const kCompletionDir;
extern const char* const kResSourceDir;
extern const char* const kBuildDir;

}  // namespace built
