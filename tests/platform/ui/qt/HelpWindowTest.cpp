// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTextBrowser>
#include <QTextDocument>

#include "platform/ui/Help.h"
#include "platform/ui/qt/HelpWindow.h"
#include "tests/support/HelpPlaces.h"

namespace {

using namespace platform;

// Checks that a registered HTML page opens in a text browser belonging to the program, with its
// title, text and picture loaded. The test writes a page and an image into a HelpPlaces folder,
// registers the page and calls LaunchHelp without a launcher hook. It then inspects the window
// through HelpBrowser.
constexpr char kPage[] = "../share/tool/help/index.html";

class HelpWindowTest : public ::testing::Test {
  protected:
    void TearDown() override {
        ClearHelpPagesForTests();
        // The help window stays open after LaunchHelp returns, so it is deleted here. If a test
        // stopped before a window existed, deleting a null pointer does nothing.
        delete qt::HelpBrowser();
    }
};

// F1 shows the page in the program's own window, picture and all, with no desktop viewer asked.
TEST_F(HelpWindowTest, PageShowsInItsOwnWindowWithItsPicture) {
    HelpPlaces places("Tool");
    ASSERT_TRUE(places.Ready());
    const QString page = QString::fromStdString(places.Write(kPage));
    {
        // Replaces whatever Write put there. The inner block closes the file, so its content is on
        // disk before LaunchHelp reads it.
        QFile file(page);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(
            "<html><head><title>Tool help</title></head>"
            "<body><h1>Tool</h1><p><img src=\"panel.png\" alt=\"the panel\"></p></body></html>");
    }
    // The unusual 7 by 5 size lets the check below tell this picture from a placeholder. It is
    // saved beside the page because the img tag names it by a relative path.
    QImage picture(7, 5, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(page.left(page.lastIndexOf('/')) + "/panel.png"));
    RegisterHelpPage(kPage);

    ASSERT_TRUE(LaunchHelp());

    QTextBrowser* browser = qt::HelpBrowser();
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(browser->isVisible());
    EXPECT_EQ(browser->windowTitle(), QStringLiteral("Tool help"));
    EXPECT_TRUE(browser->toPlainText().contains(QStringLiteral("Tool")));
    const QVariant image =
        browser->document()->resource(QTextDocument::ImageResource, QUrl("panel.png"));
    const QImage shown = image.value<QImage>();
    EXPECT_EQ(shown.size(), QSize(7, 5));

    // A second F1 brings the same window back rather than opening another.
    ASSERT_TRUE(LaunchHelp());
    EXPECT_EQ(qt::HelpBrowser(), browser);
}

}  // namespace
