#include "cube/cubegame.h"

#include "cube/cubesolver.h"

CubeChange CubeGame::NewGame(const RandomSource& random) {
    Cube.SetStartColours();
    for (int i = 0; i < ScrambleLength; ++i)
        Cube.RandomMove(random);
    MoveCount = 0;
    RandomPlay = false;
    history_.Clear();
    LastMove.reset();
    return {.Faces = true, .Score = true};
}

CubeChange CubeGame::StartRandomPlay() {
    RandomPlay = true;
    history_.Clear();
    return {.Score = true};
}

CubeChange CubeGame::Apply(const CubeGameMove& move) {
    const bool begins = move.kind == CubeGameMove::DragStart || move.kind == CubeGameMove::Player ||
                        move.kind == CubeGameMove::CursorTo || move.kind == CubeGameMove::Undo ||
                        move.kind == CubeGameMove::Redo;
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
        // A drag that lands during random play is not the player's game.
        if (!RandomPlay) history_.Record(move.move);
        return {.Faces = true, .Score = !move.move.TurnsWholeCube() && CountMove()};
    case CubeGameMove::Undo:
        return TakeBack();
    case CubeGameMove::Redo:
        return MakeAgain();
    }
    return {};
}

CubeChange CubeGame::TakeBack() {
    const std::optional<CubeMove> last = history_.TakeUndo();
    if (!last) return {};
    LastMove = last->Reversed();
    Cube.Apply(*LastMove);
    if (last->TurnsWholeCube()) return {.Faces = true};
    MoveCount = MoveCount - 1;
    return {.Faces = true, .Score = true};
}

CubeChange CubeGame::MakeAgain() {
    const std::optional<CubeMove> next = history_.TakeRedo();
    if (!next) return {};
    LastMove = next;
    Cube.Apply(*next);
    return {.Faces = true, .Score = !next->TurnsWholeCube() && CountMove()};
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
