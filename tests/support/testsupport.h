#pragma once
// Seams for tests: read message boxes instead of showing them, fix the
// random generator's clock, fix the screen size. Each restores the real
// thing when it goes out of scope.
#include "platform/core/random.h"
#include "platform/system/screen.h"
#include "platform/widgets/messages.h"

#include <QStringList>
#include <cstdint>

class MessageRecorder {
public:
    // answer: what every warning box is answered with (true = OK).
    explicit MessageRecorder(bool answer = true) : answer_(answer) {
        platform::SetMessageHandler([this](const platform::MessageRequest& r) {
            texts.append(r.text);
            kinds.append(r.kind);
            return answer_;
        });
    }
    ~MessageRecorder() { platform::SetMessageHandler({}); }
    void SetAnswer(bool answer) { answer_ = answer; }
    QString Last() const { return texts.isEmpty() ? QString() : texts.last(); }

    QStringList texts;
    QList<platform::MessageKind> kinds;

private:
    bool answer_;
};

class FixedClock {
public:
    explicit FixedClock(std::uint32_t msecs) {
        platform::SetClockSource([msecs] { return msecs; });
    }
    ~FixedClock() { platform::SetClockSource({}); }
};

class FixedScreen {
public:
    FixedScreen(int w, int h) { platform::SetScreenSizeOverride(QSize(w, h)); }
    ~FixedScreen() { platform::SetScreenSizeOverride(QSize()); }
};
