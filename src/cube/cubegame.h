#pragma once
#include "cube/cubelayout.h"
#include "cube/cubemodel.h"

#include <QString>
#include <optional>

// Random layer moves that scramble the solved cube at a new game.
inline constexpr int ScrambleLength = 18;

// One thing done to the game, as plain data: what a press, a drop, a key or
// the timer asks for, read before it is applied, so that it can be recorded
// and made again.
struct CubeGameMove {
    enum Kind {
        DragStart, // a press on the cube at (x, y) begins a drag there
        Player,    // a press beside the cube or a key: a layer move or a whole-cube turn
        Drop,      // a layer move that a drag made
        Timer,     // random play's move
        CursorTo,  // the keyboard's cursor goes to cursor
    };
    Kind kind = Player;
    CubeMove move{CubeMove::TurnCubeUp}; // Player, Drop, Timer
    CubeCursor cursor{};                 // CursorTo
    int x = 0, y = 0;                    // DragStart

    static CubeGameMove DragFrom(int x, int y) { return {.kind = DragStart, .x = x, .y = y}; }
    static CubeGameMove ByPlayer(CubeMove move) { return {.kind = Player, .move = move}; }
    static CubeGameMove Dropped(CubeMove move) { return {.kind = Drop, .move = move}; }
    static CubeGameMove ByTimer(CubeMove move) { return {.kind = Timer, .move = move}; }
    static CubeGameMove Cursor(CubeCursor cursor) { return {.kind = CursorTo, .cursor = cursor}; }
    friend bool operator==(const CubeGameMove&, const CubeGameMove&) = default;
};

// What a move changed, for the window to show exactly that.
struct CubeChange {
    bool Faces = false;     // colours of the cells
    bool Score = false;     // the score's caption (ScoreCaption)
    bool Cursor = false;    // the keyboard's cursor
    bool DragBegun = false; // a drag begins at DragStartX, DragStartY
    CubeChange& operator|=(const CubeChange& other) {
        Faces |= other.Faces;
        Score |= other.Score;
        Cursor |= other.Cursor;
        DragBegun |= other.DragBegun;
        return *this;
    }
    friend bool operator==(const CubeChange&, const CubeChange&) = default;
};

// What the cube game keeps between events: the faces, where the current
// drag began, the score, whether the timer plays and where the keyboard's
// cursor is. Every rule of play is here; the window reads input into moves,
// applies them and shows what changed.
struct CubeGame {
    CubeModel Cube;
    int DragStartX = 0;
    int DragStartY = 0;
    int MoveCount = 0; // moves counted since the last new game
    bool RandomPlay = false;
    CubeCursor Cursor;
    // The move the last Apply made on the faces. None when that Apply moved
    // no face, and after a new game. The window tells a screen reader of it.
    std::optional<CubeMove> LastMove;

    // The solved cube scrambled by ScrambleLength random layer moves, score
    // 0, random play over. The caller re-seeds the generator first if it
    // wants a fresh scramble.
    CubeChange NewGame(const RandomSource& random);
    // Random play runs until the next new game; the score is hidden meanwhile.
    CubeChange StartRandomPlay();

    // While the timer plays, the player begins nothing: presses, keys and
    // the cursor are refused. A drag already under way still lands. A layer
    // move of the player's counts once, however many steps it takes; a
    // whole-cube turn moves no layer against another and is no move, and the
    // timer's moves and any move made during random play are never counted.
    CubeChange Apply(const CubeGameMove& move);

    // Whether the move Apply just made is one of the player's that stands
    // (a layer move or a whole-cube turn outside random play): those the
    // window lets the player take back.
    bool PlayersMove(const CubeGameMove& move, const CubeChange& change) const;
    // The faces and the score put where they once stood, for a move taken
    // back or made again; what changed.
    CubeChange PutAt(const CubeModel& cube, int moveCount);

    // The cube a hint should solve, or none where a hint does nothing: on a
    // solved cube, and during random play.
    std::optional<CubeModel> HintPosition() const;

    // "Score: " and the count; empty during random play.
    QString ScoreCaption() const;

private:
    // Returns whether the score changed.
    bool CountMove();
};
