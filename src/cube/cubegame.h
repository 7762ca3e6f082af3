#pragma once
#include "cube/cubeinput.h"
#include "cube/cubemodel.h"

// What the cube game keeps between events, for as long as the program runs:
// the faces, where the current drag began, the score, whether the timer
// plays and where the keyboard's cursor is. The window holds the one
// instance and draws it.
struct CubeGame {
    CubeModel Cube;
    int DragStartX = 0;
    int DragStartY = 0;
    int MoveCount = 0; // moves counted since the last new game
    bool RandomPlay = false;
    CubeCursor Cursor;

    // The solved cube scrambled by 18 random layer moves, score 0, random
    // play over. The caller re-seeds the generator first if it wants a fresh
    // scramble.
    void NewGame(const RandomSource& random);

    // Counts one move of the player's; moves made while the timer plays are
    // never counted. Returns whether the score changed.
    bool CountMove();
};
