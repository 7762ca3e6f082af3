#include "cube/cubegame.h"

void CubeGame::NewGame(const RandomSource& random) {
    Cube.SetStartColours();
    for (int i = 0; i < 18; ++i)
        Cube.RandomMove(random);
    MoveCount = 0;
    RandomPlay = false;
}

bool CubeGame::CountMove() {
    if (RandomPlay) return false;
    MoveCount = MoveCount + 1;
    return true;
}
