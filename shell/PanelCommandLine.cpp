// SPDX-License-Identifier: MIT
#include "shell/PanelCommandLine.h"

#include "QuorvelVersion.h"

PanelCommandLine::PanelCommandLine()
    : m_help(QStringList{QStringLiteral("h"), QStringLiteral("help")},
             QStringLiteral("Show this help and exit.")),
      m_version(QStringList{QStringLiteral("v"), QStringLiteral("version")},
                QStringLiteral("Show the version and exit.")) {
    m_parser.setApplicationDescription(
        QStringLiteral("Quorvel: control panel for the ZR715 networked digital I/O module.\n"
                       "Press F1 in the panel for its help page."));
    // The toolkit's own options are single-dash words ("-stylesheet", "-reverse"); read as
    // bundles of letters they would hold an h or a v.
    m_parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    m_parser.addOption(m_help);
    m_parser.addOption(m_version);
}

PanelCommandLine::Request PanelCommandLine::Read(const QStringList& arguments) {
    // Unknown options only make the parse report an error; the known ones are still read.
    m_parser.parse(arguments);
    if (m_parser.isSet(m_help)) {
        return Request::ShowHelp;
    }
    if (m_parser.isSet(m_version)) {
        return Request::ShowVersion;
    }
    return Request::RunPanel;
}

QString PanelCommandLine::HelpText() const {
    return m_parser.helpText();
}

QString PanelCommandLine::VersionText() {
    return QStringLiteral("Quorvel %1\n").arg(QLatin1String(quorvel::kVersion));
}
