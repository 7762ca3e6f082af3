#pragma once
// A random source that gives the listed draws and records the range each
// was asked for. Once the list has run out it gives -1, which lies in no
// range, so a draw too many cannot pass for a real one.
#include "platform/core/random.h"

#include <QList>

#include <cstdint>
#include <utility>

struct ScriptedDraws {
    explicit ScriptedDraws(QList<int> list) : draws(std::move(list)) {}
    QList<int> draws;
    QList<int> ranges;
    qsizetype next = 0;
    platform::RandomSource Source() {
        return [this](std::int32_t n) {
            ranges.append(n);
            return next < draws.size() ? draws[next++] : -1;
        };
    }
};
