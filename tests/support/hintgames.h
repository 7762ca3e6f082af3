#pragma once
// Hints asked for in each game under a limit of the machine and again once
// it is lifted, in a child of a test built on machinelimits.h. Each H is
// told as one line: the messages shown, what became of the game ("game
// kept", "one move made") and whether the wait cursor is gone.
#include "cube/umagiccube.h"
#include "machinelimits.h"
#include "picture/upicture.h"
#include "platform/widgets/imagecontrol.h"
#include "preparing.h"
#include "word/uword.h"

#include <QAction>

// The game in play: its score, everything it shows of its position, and
// the hint key.
struct Game {
    std::function<int()> score;
    std::function<QString()> position;
    std::function<void()> hint;
};

inline QString WaitCursorState() {
    return QGuiApplication::overrideCursor() ? QStringLiteral("wait cursor")
                                             : QStringLiteral("no wait cursor");
}

// H under the limit, then H with the limit lifted, each told as the
// messages shown, what became of the game and whether the wait cursor is
// gone. setUp, where given, brings the game to where H is pressed once the
// limit is on.
inline int PlayHints(const Game& game, SaidMessages& said, const std::function<bool()>& limit,
                     const std::function<void()>& lift, const std::function<bool()>& setUp = {}) {
    const auto outcome = [&](int score, const QString& position) {
        if (game.position() == position && game.score() == score)
            return QStringLiteral("game kept");
        if (game.score() == score + 1) return QStringLiteral("one move made");
        return QStringLiteral("game changed");
    };
    said.Take();
    {
        if (!limit()) {
            Say("no limit could be set");
            return 1;
        }
        if (setUp && !setUp()) {
            lift();
            return 3;
        }
        const int score = game.score();
        const QString position = game.position();
        game.hint();
        WaitUntil([&] { return !said.texts.isEmpty() || game.score() != score; }, 30000);
        // Time for a wait cursor that would stay to show.
        WaitUntil([] { return false; }, 300);
        lift();
        Say("limited: " + said.Take() + " | " + outcome(score, position) + " | " +
            WaitCursorState());
    }
    const int liftedScore = game.score();
    const QString liftedPosition = game.position();
    game.hint();
    WaitUntil([&] { return !said.texts.isEmpty() || game.score() != liftedScore; }, 90000);
    WaitUntil([] { return !QGuiApplication::overrideCursor(); }, 1000);
    Say("lifted: " + said.Take() + " | " + outcome(liftedScore, liftedPosition) + " | " +
        WaitCursorState());
    return 0;
}

inline int ScoreOf(const QAction* score) {
    return score->text().section(' ', 1).toInt();
}

// Plays hints in game `name` ("cube", "wendlo", "quirlo": 3 by 3 at level
// 2) under the limit that limit() sets and lift() lifts; 2 for an unknown
// game, 3 and 4 when the game could not be set up.
//
// The cube and WENDLO build their hint's tables from the time their window
// is shown. Where the limit is meant for those tables (tablesUnderLimit),
// the window is first shown under the limit, and H waits until the
// building has given up, as the player who presses it a moment later
// finds it.
inline int PlayHintCase(const QByteArray& name, const std::function<bool()>& limit,
                        const std::function<void()>& lift, bool tablesUnderLimit = false) {
    SaidMessages said;
    if (name == "cube") {
        Tfmagiccube w;
        QWidget* box = w.PaintBox1;
        const auto setUp = [&] {
            w.ShowForm();
            if (!QTest::qWaitForWindowExposed(&w)) return false;
            QTest::keyClick(box, Qt::Key_Down); // the keyboard's cursor, on a row
            QTest::keyClick(box, Qt::Key_Left, Qt::ShiftModifier);
            QTest::keyClick(box, Qt::Key_Space); // on a column
            QTest::keyClick(box, Qt::Key_Up, Qt::ShiftModifier);
            if (tablesUnderLimit) WaitUntil([] { return PreparingThreads() == 0; }, 60000);
            return ScoreOf(w.Score1) == 2;
        };
        if (!tablesUnderLimit && !setUp()) return 3;
        return PlayHints(
            {[&] { return ScoreOf(w.Score1); },
             [&] {
                 const CubeModel& c = w.Game.Cube;
                 QString faces;
                 for (const TFace* face : {&c.Up, &c.Front, &c.Down, &c.Back, &c.Left, &c.Right})
                     for (Colour colour : *face)
                         faces += QString::number(int(colour));
                 return faces;
             },
             [&] { QTest::keyClick(box, Qt::Key_H); }},
            said, limit, lift, tablesUnderLimit ? std::function<bool()>(setUp) : nullptr);
    }
    if (name == "wendlo") {
        Tfword w;
        FixedClock noon(43200000u);
        w.New1->trigger();
        QTest::keyClick(&w, Qt::Key_Right);
        if (ScoreOf(w.Score1) != 1) return 3;
        const auto setUp = [&] {
            w.ShowForm();
            if (!QTest::qWaitForWindowExposed(&w)) return false;
            if (tablesUnderLimit) WaitUntil([] { return PreparingThreads() == 0; }, 60000);
            return true;
        };
        if (!tablesUnderLimit && !setUp()) return 4;
        return PlayHints({[&] { return ScoreOf(w.Score1); },
                          [&] {
                              QString tiles;
                              for (const Tmypanel* tile : w.Tiles)
                                  tiles += tile->accessibleDescription() + ';';
                              return tiles;
                          },
                          [&] { QTest::keyClick(&w, Qt::Key_H); }},
                         said, limit, lift,
                         tablesUnderLimit ? std::function<bool()>(setUp) : nullptr);
    }
    if (name == "quirlo") {
        Tfpicture w;
        fpicture = &w;
        // Never shown: a shown window builds the hint's tables ahead, and
        // the hint asked here is to be the first to need them.
        FixedClock fixed(43200001u);
        w.LoadStartPicture(StartPicture::Glyph); // 3 by 3
        w.Level2->trigger();
        const auto press = [&] {
            QTest::mouseClick(w.PuzzleImage, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
        };
        press(); // the mess
        press(); // the gap
        if (!w.Board.Playing() || w.Board.Count() != 9) return 3;
        const int result = PlayHints({[&] { return w.Board.Score(); },
                                      [&] {
                                          QString chips;
                                          for (int L = 1; L <= w.Board.Count(); ++L)
                                              chips += QString::number(w.Board.ChipAt(L)) + ' ';
                                          return chips;
                                      },
                                      [&] { w.Hint1->trigger(); }},
                                     said, limit, lift);
        fpicture = nullptr;
        return result;
    }
    return 2;
}
