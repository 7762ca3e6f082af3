#pragma once
// How far a cube is from solved, in the game's own moves, found the slow
// and plain way: an iterative-deepening search whose bound near the end is
// exact, read from every position within a few moves of the solved cube
// (a breadth-first search, once). Shared by the solver's test and its
// benchmark, and written apart from the solver: it knows nothing of pieces,
// only of the 54 coloured cells the game's model moves.
#include "cube/cubemodel.h"

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

class CubeOracle {
public:
    // Every position within near moves is remembered: 5 makes some 600,000
    // of them and a search of up to 11 moves takes well under a second.
    explicit CubeOracle(int near = 5) : near_(near) {
        CubeModel solved;
        solved.SetStartColours();
        for (int f = 0; f < 6; ++f)
            startColours_[f] = (*Faces(solved)[f])[4];
        start_ = Colours(solved);
        // Each layer move followed by the whole-cube turn that puts the
        // centres back: the same move as seen from the centres, so that the
        // solved cube is one arrangement of the cells and not 24.
        for (int m = 0; m < 18; ++m) {
            CubeModel labelled = Labelled();
            labelled.Apply(RandomMoves[m]);
            Upright(labelled, 4, 13);
            moves_[m] = Labels(labelled);
        }
        near_positions_[Key(start_)] = 0;
        std::vector<Arrangement> level = {start_};
        for (int d = 1; d <= near_; ++d) {
            std::vector<Arrangement> next;
            for (const Arrangement& a : level)
                for (const Arrangement& m : moves_) {
                    const Arrangement b = Then(a, m);
                    if (near_positions_.emplace(Key(b), std::uint8_t(d)).second) next.push_back(b);
                }
            level = std::move(next);
        }
    }

    // The fewest moves that solve the cube if they are at most most; -1 if
    // more are needed.
    int Distance(const CubeModel& cube, int most) const {
        CubeModel upright = cube;
        Upright(upright, startColours_[0], startColours_[1]);
        const Arrangement a = Colours(upright);
        for (int bound = 0; bound <= most; ++bound)
            if (Within(a, bound)) return bound;
        return -1;
    }

    // Whether the moves leave every face of one colour.
    static bool Solves(CubeModel cube, const std::vector<CubeMove>& moves) {
        for (const CubeMove& m : moves)
            cube.Apply(m);
        for (const TFace* face :
             {&cube.Up, &cube.Front, &cube.Down, &cube.Back, &cube.Left, &cube.Right})
            for (Colour c : *face)
                if (c != (*face)[4]) return false;
        return true;
    }

private:
    using Arrangement = std::array<std::uint8_t, 54>;
    struct KeyHash {
        std::size_t operator()(const std::array<std::uint64_t, 2>& k) const {
            return std::size_t(k[0] * 0x9E3779B97F4A7C15ull ^ k[1]);
        }
    };

    static std::array<TFace*, 6> Faces(CubeModel& c) {
        return {&c.Up, &c.Front, &c.Down, &c.Back, &c.Left, &c.Right};
    }
    // Each cell numbered by its place.
    static CubeModel Labelled() {
        CubeModel c;
        int n = 0;
        for (TFace* f : Faces(c))
            for (Colour& cell : *f)
                cell = Colour(n++);
        return c;
    }
    static Arrangement Labels(CubeModel c) {
        Arrangement a{};
        int n = 0;
        for (TFace* f : Faces(c))
            for (Colour cell : *f)
                a[n++] = std::uint8_t(cell);
        return a;
    }
    // Each cell's colour as the number of the face that has it on the
    // solved cube; 6 for a colour no face has.
    Arrangement Colours(CubeModel c) const {
        Arrangement a{};
        int n = 0;
        for (TFace* f : Faces(c))
            for (Colour cell : *f) {
                std::uint8_t face = 0;
                while (face < 6 && startColours_[face] != cell)
                    ++face;
                a[n++] = face;
            }
        return a;
    }
    // Turned whole so that Up's and Front's centres show up and front: one
    // of six faces brought up, then a quarter turn about the upright axis
    // up to three times.
    static void Upright(CubeModel& c, Colour up, Colour front) {
        using M = CubeMove;
        const std::vector<std::vector<M::Kind>> toUp = {{},
                                                        {M::TurnCubeUp},
                                                        {M::TurnCubeUp, M::TurnCubeUp},
                                                        {M::TurnCubeDown},
                                                        {M::TurnCubeLeft, M::TurnCubeUp},
                                                        {M::TurnCubeRight, M::TurnCubeUp}};
        for (const auto& turns : toUp) {
            CubeModel t = c;
            for (M::Kind k : turns)
                t.Apply({k});
            for (int i = 0; i < 4; ++i, t.TurnCubeLeft())
                if (t.Up[4] == up && t.Front[4] == front) {
                    c = t;
                    return;
                }
        }
    }
    // The cells of a, then the cells rearranged as m rearranges a labelled
    // cube.
    static Arrangement Then(const Arrangement& a, const Arrangement& m) {
        Arrangement b;
        for (int p = 0; p < 54; ++p)
            b[p] = a[m[p]];
        return b;
    }
    // The colours off the centres, in base 6, 24 cells to a word.
    static std::array<std::uint64_t, 2> Key(const Arrangement& a) {
        std::array<std::uint64_t, 2> k{};
        int n = 0;
        for (int p = 0; p < 54; ++p)
            if (p % 9 != 4) {
                k[n / 24] = k[n / 24] * 6 + a[p];
                ++n;
            }
        return k;
    }

    // Moves of one axis commute: of those made one after another, only the
    // ones in the order of the move set are tried, and never a move with
    // its undoing.
    static int Axis(int m) { return m / 6; }
    static int Undoing(int m) { return m < 6 ? (m + 3) % 6 : m ^ 1; }

    bool Within(const Arrangement& a, int togo, int last = -1) const {
        const auto it = near_positions_.find(Key(a));
        const int h = it == near_positions_.end() ? near_ + 1 : it->second;
        if (h > togo) return false;
        if (it != near_positions_.end()) return true; // exact: h moves do it
        for (int m = 0; m < 18; ++m) {
            if (last >= 0 && Axis(m) == Axis(last) && (m < last || m == Undoing(last))) continue;
            if (Within(Then(a, moves_[m]), togo - 1, m)) return true;
        }
        return false;
    }

    int near_;
    std::array<Colour, 6> startColours_{};
    Arrangement start_{};
    std::array<Arrangement, 18> moves_{};
    std::unordered_map<std::array<std::uint64_t, 2>, std::uint8_t, KeyHash> near_positions_;
};
