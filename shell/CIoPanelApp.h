// SPDX-License-Identifier: MIT
#pragma once

// The application object: it owns nothing but the run of the panel.
class CIoPanelApp {
  public:
    // Starts the socket library, runs the panel modally and returns when it has closed.
    // Always false: no message loop follows the panel's own.
    bool StartUp();
};

extern CIoPanelApp g_app;

// Starts the socket library asking for version 1.1 and accepts nothing else. Once it has
// succeeded, later calls return true without starting it again.
bool InitSocketLibrary();

// Tests run several lives of the program in one process.
void ResetSocketLibraryInitForTests();
