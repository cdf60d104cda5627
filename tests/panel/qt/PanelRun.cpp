// SPDX-License-Identifier: MIT
#include "tests/panel/PanelHarness.h"

#include <gtest/gtest.h>
#include <QTest>
#include <QTimer>

#include "res/Resources.h"

int RunPanel(CIoPanelDlg& panel, const std::function<void(CIoPanelDlg&)>& body) {
    EnsurePanelResources();
    bool bodyRan = false;
    const QObject runOnly;  // the body runs in this run's loop or not at all
    QTimer::singleShot(0, &runOnly, [&] {
        bodyRan = true;
        body(panel);
        // A body that ended the run itself keeps its result.
        if (Window(panel)->result() == 0) {
            panel.EndDialog(2);
        }
    });
    const int result = panel.DoModal();
    if (!bodyRan) {
        ADD_FAILURE() << "the panel's modal run ended before the test could act";
    }
    return result;
}

bool WaitUntilIdle(CIoPanelDlg& panel, std::chrono::milliseconds timeout) {
    return QTest::qWaitFor([&] { return !panel.CommandsPending(); },
                           static_cast<int>(timeout.count()));
}

void EnsurePanelResources() {
    static const bool registered = [] {
        res::RegisterResources();
        return true;
    }();
    (void)registered;
}
