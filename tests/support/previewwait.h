#pragma once
// The preview decodes on a worker thread: a test that selected a file waits
// here until the preview has shown it, failed, or dropped it.
#include "picture/upreview.h"

#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>

inline bool Settled(const Tfpreview& preview) {
    QDeadlineTimer deadline(60000);
    while (preview.PreviewBusy && !deadline.hasExpired())
        QTest::qWait(1);
    return !preview.PreviewBusy;
}

// The captions a spy on windowTitleChanged saw the preview take, in order;
// the empty caption a new selection starts with says nothing and is left out.
inline QStringList ShownCaptions(const QSignalSpy& captions) {
    QStringList seen;
    for (const QList<QVariant>& change : captions)
        if (!change.at(0).toString().isEmpty()) seen << change.at(0).toString();
    return seen;
}
