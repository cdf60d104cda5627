// SPDX-License-Identifier: MIT
// A line edit hands every new text to its validator, also a text the program sets, at the moment
// it is set. Accepting everything, this one reports each write.
#include "tests/panel/WriteWatcher.h"

#include <QLineEdit>
#include <QPointer>
#include <QValidator>

#include "tests/panel/qt/PanelWidgets.h"

namespace commands_test {

struct WriteWatcher::Hook : QValidator {
    Hook(QLineEdit* edit, std::function<void(const std::string&)> written)
        : edit(edit), written(std::move(written)) {
        if (edit != nullptr) {
            edit->setValidator(this);
        }
    }
    ~Hook() override {
        if (edit != nullptr) {
            edit->setValidator(nullptr);
        }
    }
    State validate(QString& text, int&) const override {
        written(text.toLocal8Bit().toStdString());
        return Acceptable;
    }

    QPointer<QLineEdit> edit;
    std::function<void(const std::string&)> written;
};

WriteWatcher::WriteWatcher(CIoPanelDlg& panel, int controlId,
                           std::function<void(const std::string&)> written)
    : m_hook(std::make_unique<Hook>(qobject_cast<QLineEdit*>(Control(panel, controlId)),
                                    std::move(written))) {}

WriteWatcher::~WriteWatcher() = default;

bool WriteWatcher::Watching() const {
    return m_hook->edit != nullptr;
}

}  // namespace commands_test
