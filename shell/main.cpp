#include <QApplication>

#include "platform/ui/MessageBox.h"
#include "res/Resources.h"
#include "shell/CIoPanelApp.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    platform::SetApplicationNameFromPath(QCoreApplication::applicationFilePath());
    res::RegisterResources();
    g_app.StartUp();
    return 0;
}
