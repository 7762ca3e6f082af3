#pragma once
// The preview decodes on a worker thread: a test that selected a file waits
// here until the preview has shown it, failed, or dropped it.
#include "picture/upreview.h"

#include <QDeadlineTimer>
#include <QTest>

inline bool Settled() {
    QDeadlineTimer deadline(60000);
    while (upreview::PreviewBusy && !deadline.hasExpired())
        QTest::qWait(1);
    return !upreview::PreviewBusy;
}
