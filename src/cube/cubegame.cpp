/*
 * Keeps the state of a cube game and changes it through methods that return flags for what
 * changed, so a caller can update just that. Player input, drops and timer turns all pass through
 * Apply, while RandomPlay decides which are refused and whether turns count. NewGame clears that
 * mode.
 */
#include "cube/cubegame.h"

#include "cube/cubesolver.h"

CubeChange CubeGame::NewGame(const RandomSource& random) {
    Cube.SetStartColours();
    for (int i = 0; i < ScrambleLength; ++i)
        Cube.RandomMove(random);
    MoveCount = 0;
    RandomPlay = false;
    LastMove.reset();
    return {.Faces = true, .Score = true};
}

CubeChange CubeGame::StartRandomPlay() {
    // MoveCount stays, but the score is flagged because ScoreCaption becomes empty in this mode.
    RandomPlay = true;
    return {.Score = true};
}

CubeChange CubeGame::Apply(const CubeGameMove& move) {
    const bool begins = move.kind == CubeGameMove::DragStart || move.kind == CubeGameMove::Player ||
                        move.kind == CubeGameMove::CursorTo;
    // Cleared before the refusal below, so even a refused input leaves no last move behind.
    LastMove.reset();
    if (RandomPlay && begins) return {};
    switch (move.kind) {
    case CubeGameMove::DragStart:
        DragStartX = move.x;
        DragStartY = move.y;
        return {.DragBegun = true};
    case CubeGameMove::CursorTo:
        if (Cursor == move.cursor) return {};
        Cursor = move.cursor;
        return {.Cursor = true};
    case CubeGameMove::Timer:
        Cube.Apply(move.move);
        LastMove = move.move;
        return {.Faces = true};
    case CubeGameMove::Player:
    case CubeGameMove::Drop:
        Cube.Apply(move.move);
        LastMove = move.move;
        // A whole-cube turn skips CountMove; a drop during random play still turns the cube, but
        // CountMove returns false.
        return {.Faces = true, .Score = !move.move.TurnsWholeCube() && CountMove()};
    }
    return {};
}

// A drag that lands during random play is not the player's game.
bool CubeGame::PlayersMove(const CubeGameMove& move, const CubeChange& change) const {
    return change.Faces && !RandomPlay &&
           (move.kind == CubeGameMove::Player || move.kind == CubeGameMove::Drop);
}

CubeChange CubeGame::PutAt(const CubeModel& cube, int moveCount) {
    // Compared before the assignments, which would make both flags false.
    const CubeChange change{.Faces = !(cube == Cube), .Score = moveCount != MoveCount};
    Cube = cube;
    MoveCount = moveCount;
    return change;
}

std::optional<CubeModel> CubeGame::HintPosition() const {
    if (RandomPlay || CubeSolver::IsSolved(Cube)) return std::nullopt;
    return Cube;
}

bool CubeGame::CountMove() {
    if (RandomPlay) return false;
    MoveCount = MoveCount + 1;
    return true;
}

QString CubeGame::ScoreCaption() const {
    return RandomPlay ? QString() : "Score: " + QString::number(MoveCount);
}
