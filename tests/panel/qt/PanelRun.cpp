// SPDX-License-Identifier: MIT
// The panel's run on Qt: the body starts from the run's own event loop.
#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QTimer>

#include "tests/panel/PanelHarness.h"
#include "tests/panel/qt/PanelWidgets.h"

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

// Without letting other events run meanwhile.
void Click(CIoPanelDlg& panel, int controlId) {
    auto* button = qobject_cast<QAbstractButton*>(Control(panel, controlId));
    ASSERT_NE(button, nullptr) << "no button " << controlId;
    button->click();
}
