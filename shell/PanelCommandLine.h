// SPDX-License-Identifier: MIT
#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <QStringList>

// What the panel's command line asks for. Only --help and --version mean something; every
// other argument is left to the toolkit or ignored, and the panel starts.
class PanelCommandLine {
  public:
    enum class Request { RunPanel, ShowHelp, ShowVersion };

    PanelCommandLine();

    // `arguments` as the program got them, its own path first. --help wins over --version.
    Request Read(const QStringList& arguments);

    // Usage and options; the usage line names the program as a running application calls it.
    QString HelpText() const;
    static QString VersionText();

  private:
    QCommandLineParser m_parser;
    QCommandLineOption m_help;
    QCommandLineOption m_version;
};
