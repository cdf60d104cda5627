// SPDX-License-Identifier: MIT
#include "platform/ui/qt/FirstLineValidator.h"

#include <algorithm>

namespace platform::qt {
namespace {

qsizetype FirstLineBreak(const QString& text, qsizetype from, qsizetype to) {
    for (qsizetype i = from; i < to; ++i) {
        if (text[i] == QLatin1Char('\n') || text[i] == QLatin1Char('\r')) {
            return i;
        }
    }
    return -1;
}

}  // namespace

QValidator::State FirstLineValidator::validate(QString& input, int& position) const {
    // The edit hands over its whole new text; what the change inserted is what lies between
    // the parts it shares with the previous text at the front and at the back.
    const qsizetype shortest = std::min(input.size(), m_lastText.size());
    qsizetype front = 0;
    while (front < shortest && input[front] == m_lastText[front]) {
        ++front;
    }
    qsizetype back = 0;
    while (back < shortest - front &&
           input[input.size() - 1 - back] == m_lastText[m_lastText.size() - 1 - back]) {
        ++back;
    }
    const qsizetype insertedEnd = input.size() - back;
    const qsizetype lineBreak = FirstLineBreak(input, front, insertedEnd);
    if (lineBreak >= 0) {
        input.remove(lineBreak, insertedEnd - lineBreak);
        position = static_cast<int>(lineBreak);
    }
    m_lastText = input;
    return Acceptable;
}

}  // namespace platform::qt
