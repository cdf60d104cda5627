#pragma once

#include <QApplication>
#include <QString>
#include <QTest>

#include "panel/CIoPanelDlg.h"
#include "res/ResourceIds.h"
#include "sim/Simulator.h"

// What the window tests share: keys as the operator types them, and a module on loopback.
namespace window_test {

inline constexpr char kModulePassword[] = "pw715";

// Press and release `key` on the panel's focused control, where the keyboard sends it.
inline void PressKey(CIoPanelDlg& panel, Qt::Key key,
                     Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = panel.focusWidget() != nullptr ? panel.focusWidget() : &panel;
    QTest::keyClick(target, key, modifiers);
}

inline QString FocusedName(const CIoPanelDlg& panel) {
    return panel.focusWidget() != nullptr ? panel.focusWidget()->objectName() : QString();
}

inline QString ControlName(int id) {
    return QStringLiteral("ctl%1").arg(id);
}

// A simulated module on 127.0.0.1 at a free port.
class LoopbackModule {
  public:
    LoopbackModule() : m_sim(Options()) { m_started = m_sim.Start(); }
    bool Started() const { return m_started; }
    zr715sim::Simulator& Sim() { return m_sim; }

    // Aims the panel's setup fields at this module; always before anything can connect. The
    // live poll is put off, so that only the keys pressed talk to the module.
    void AimPanel(CIoPanelDlg& panel) const {
        constexpr int kOneHourMs = 60 * 60 * 1000;
        panel.SetPollInterval(kOneHourMs);
        panel.SetItemText(res::IDC_ADDRESS, QStringLiteral("127.0.0.1"));
        panel.SetItemText(res::IDC_PORT, QString::number(m_sim.Port()));
        panel.SetItemText(res::IDC_PASSWORD, QString::fromLatin1(kModulePassword));
    }

  private:
    static zr715sim::SimulatorOptions Options() {
        zr715sim::SimulatorOptions options;
        options.port = 0;
        options.password = kModulePassword;
        return options;
    }

    zr715sim::Simulator m_sim;
    bool m_started = false;
};

}  // namespace window_test
