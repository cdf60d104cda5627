// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QIcon>
#include <QPixmap>

#include "platform/ui/TemplateRegistry.h"
#include "platform/ui/qt/ImageResources.h"
#include "res/PanelTemplate.h"
#include "res/ResourceIds.h"
#include "res/Resources.h"

namespace {

// Checks that registration makes the panel's template available by number, and that the window
// layer can turn the icon and logo numbers into pictures. The first test starts from an empty
// entry, so a successful lookup can only come from the registration it calls.
TEST(Resources, RegisterMakesThePanelTemplateKnown) {
    platform::UnregisterDialogTemplate(res::IDD_IOPANEL_DIALOG);
    ASSERT_EQ(platform::FindDialogTemplate(res::IDD_IOPANEL_DIALOG), nullptr);

    res::RegisterResources();

    const platform::DialogTemplate* found = platform::FindDialogTemplate(res::IDD_IOPANEL_DIALOG);
    ASSERT_NE(found, nullptr);
    // The same address means the registered template still refers to the original control table.
    EXPECT_EQ(found->controls.data(), res::kPanelControls.data());
    EXPECT_EQ(found->controls.size(), res::kPanelControls.size());
}

TEST(Resources, WindowLayerLoadsIconAndLogoByNumber) {
    const QIcon icon = platform::qt::LoadIconResource(res::IDR_MAINFRAME);
    const QList<QSize> sizes = icon.availableSizes();
    EXPECT_TRUE(sizes.contains(QSize(32, 32)));
    EXPECT_TRUE(sizes.contains(QSize(16, 16)));
    EXPECT_EQ(platform::qt::LoadBitmapResource(res::IDB_LOGO).size(), QSize(140, 74));
}

}  // namespace
