// SPDX-License-Identifier: MIT
#pragma once

#include <QValidator>

// Keeps a single-line edit on one line: of any text inserted into it (typed, pasted,
// dropped or set), only the part before the first line break is kept.
namespace platform::qt {

class FirstLineValidator : public QValidator {
  public:
    using QValidator::QValidator;

    State validate(QString& input, int& position) const override;

  private:
    // The edit's text after the last change, to tell what a change inserted.
    mutable QString m_lastText;
};

}  // namespace platform::qt
