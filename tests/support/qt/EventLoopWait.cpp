// SPDX-License-Identifier: MIT
#include "tests/support/EventLoopWait.h"

#include <QTest>

namespace testsupport {

// Lets Qt process events until done() returns true; false means the timeout passed first.
bool RunEventLoopUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    return QTest::qWaitFor(done, static_cast<int>(timeout.count()));
}

}  // namespace testsupport
