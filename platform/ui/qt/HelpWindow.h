// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

class QTextBrowser;

namespace platform::qt {

// The program's own window for its HTML help, with the page's pictures: a desktop may have no
// browser at all, or hand an .html file to a text editor.
bool ShowHelpPage(const QString& path);
// The help window while it is shown, else nullptr: for tests.
QTextBrowser* HelpBrowser();

}  // namespace platform::qt
