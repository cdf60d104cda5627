// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "platform/ui/TemplateRegistry.h"
#include "platform/ui/qt/ImageResources.h"

namespace {

using namespace platform;
using namespace platform::qt;

// Checks the two lookups a dialog depends on: templates by id, and images by resource id.
// Templates are registered at run time in a process-wide registry, so that test removes its own
// entry again; the icon and bitmap come from resources built into the test program.
constexpr ControlTemplate kOne[] = {
    {5, ControlKind::PushButton, "OK", 1, 2, 3, 4, kTabStop, 0},
};

TEST(TemplateRegistryTest, FindsRegisteredTemplatesUntilUnregistered) {
    RegisterDialogTemplate({4242, 100, 50, "First", "Sans", 8, kOne});
    // Registering an id again replaces the earlier template rather than being refused or adding a
    // second entry.
    RegisterDialogTemplate({4242, 120, 60, "Replaced", "Sans", 8, kOne});
    const DialogTemplate* found = FindDialogTemplate(4242);
    ASSERT_NE(found, nullptr);
    EXPECT_STREQ(found->caption, "Replaced");
    EXPECT_EQ(found->controls.size(), 1u);
    EXPECT_EQ(found->controls[0].id, 5);
    EXPECT_EQ(FindDialogTemplate(4243), nullptr);
    UnregisterDialogTemplate(4242);
    EXPECT_EQ(FindDialogTemplate(4242), nullptr);
}

TEST(ImageResourceTest, IconHoldsEveryImageOfItsFileAndBitmapItsOwnSize) {
    const QIcon icon = LoadIconResource(900);
    EXPECT_EQ(icon.availableSizes(), (QList<QSize>{QSize(32, 32), QSize(16, 16)}));
    // The two images have different colours, so this shows that each size comes from its own
    // image; scaling one to fit would give the same colour for both.
    EXPECT_EQ(icon.pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::blue));
    EXPECT_EQ(icon.pixmap(32, 32).toImage().pixelColor(8, 8), QColor(Qt::red));
    EXPECT_EQ(LoadBitmapResource(901).size(), QSize(20, 10));
}

// An unknown id is reported through a null image, which callers can test for.
TEST(ImageResourceTest, MissingImagesAreNull) {
    EXPECT_TRUE(LoadIconResource(1).isNull());
    EXPECT_TRUE(LoadBitmapResource(1).isNull());
}

}  // namespace
