// SPDX-License-Identifier: MIT
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Settings a test writes go to a folder of this run's own, never to the user's; each test
// starts with it empty, as on a first start.
class FreshConfigHome : public ::testing::EmptyTestEventListener {
  public:
    explicit FreshConfigHome(QString path) : m_path(std::move(path)) {}
    void OnTestStart(const ::testing::TestInfo&) override {
        QDir(m_path).removeRecursively();
        QDir().mkpath(m_path);
    }

  private:
    QString m_path;
};

}  // namespace

// Window tests share one QApplication for the whole run; the offscreen platform
// lets them drive real widgets without a display.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // Set before anything asks for a settings path: Qt keeps the first one it finds.
    const QTemporaryDir configHome;
    if (!configHome.isValid()) {
        return 1;
    }
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome.path()));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshConfigHome(configHome.path()));
    return RUN_ALL_TESTS();
}
