// SPDX-License-Identifier: MIT
#pragma once

#include <QLineEdit>
#include <QPointer>
#include <QValidator>
#include <functional>
#include <utility>

namespace commands_test {

// A line edit hands every new text to its validator, also a text the program sets, at the
// moment it is set. Accepting everything, this one reports each write to the edit while the
// command that writes is still running.
class WriteWatcher : public QValidator {
  public:
    WriteWatcher(QWidget* edit, std::function<void(const QString&)> written)
        : m_edit(qobject_cast<QLineEdit*>(edit)), m_written(std::move(written)) {
        if (m_edit != nullptr) {
            m_edit->setValidator(this);
        }
    }
    ~WriteWatcher() override {
        if (m_edit != nullptr) {
            m_edit->setValidator(nullptr);
        }
    }
    bool Watching() const { return m_edit != nullptr; }

    State validate(QString& text, int&) const override {
        m_written(text);
        return Acceptable;
    }

  private:
    QPointer<QLineEdit> m_edit;
    std::function<void(const QString&)> m_written;
};

}  // namespace commands_test
