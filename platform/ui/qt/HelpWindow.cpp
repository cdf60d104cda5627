// SPDX-License-Identifier: MIT
#include "platform/ui/qt/HelpWindow.h"

#include <QApplication>
#include <QFileInfo>
#include <QPointer>
#include <QScreen>
#include <QTextBrowser>

namespace platform::qt {
namespace {

// Shows help pages in a single browser window, made when first needed and reused while it exists.
// Closing the window deletes it, which resets the shared QPointer to null, so the next page gets a
// new window.
QPointer<QTextBrowser>& Browser() {
    static QPointer<QTextBrowser> browser;
    return browser;
}

}  // namespace

bool ShowHelpPage(const QString& path) {
    // Checked first, so that an unreadable path neither opens a window nor replaces the page on
    // show.
    if (!QFileInfo(path).isReadable()) {
        return false;
    }
    QPointer<QTextBrowser>& browser = Browser();
    if (!browser) {
        browser = new QTextBrowser;
        browser->setAttribute(Qt::WA_DeleteOnClose);
        // Links to other sites go to the desktop's browser; the page's own anchors stay here.
        browser->setOpenExternalLinks(true);
        const QSize screen = QGuiApplication::primaryScreen()->availableSize();
        browser->resize(std::min(800, screen.width()), std::min(700, screen.height()));
        // Connected before the first setSource, so that the first page sets the title too.
        QObject::connect(browser, &QTextBrowser::sourceChanged, browser,
                         [] { Browser()->setWindowTitle(Browser()->documentTitle()); });
    }
    browser->setSource(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
    browser->show();
    browser->raise();
    browser->activateWindow();
    return true;
}

QTextBrowser* HelpBrowser() {
    return Browser().data();
}

}  // namespace platform::qt
