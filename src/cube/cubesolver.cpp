#include "cube/cubesolver.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <exception>
#include <functional>
#include <system_error>
#include <thread>
#include <utility>

namespace {

// The 54 visible cells, face by face in the model's order (Up, Front, Down,
// Back, Left, Right), cell 3 * row + column within a face.
constexpr int kCells = 54;
using Cells = std::array<Colour, kCells>;
// A rearrangement of the cells: after it, cell p shows what cell from[p]
// showed before.
using CellMap = std::array<std::uint8_t, kCells>;

Cells Read(const CubeModel& cube) {
    Cells cells{};
    const TFace* faces[] = {&cube.Up, &cube.Front, &cube.Down, &cube.Back, &cube.Left, &cube.Right};
    for (int f = 0; f < 6; ++f)
        for (int i = 0; i < 9; ++i)
            cells[9 * f + i] = (*faces[f])[i];
    return cells;
}

void Write(const Cells& cells, CubeModel& cube) {
    TFace* faces[] = {&cube.Up, &cube.Front, &cube.Down, &cube.Back, &cube.Left, &cube.Right};
    for (int f = 0; f < 6; ++f)
        for (int i = 0; i < 9; ++i)
            (*faces[f])[i] = cells[9 * f + i];
}

Cells Moved(const Cells& cells, const CellMap& map) {
    Cells out;
    for (int p = 0; p < kCells; ++p)
        out[p] = cells[map[p]];
    return out;
}

// What a move of the model does to the cells, read off the model itself by
// moving a cube whose cells all differ.
CellMap MapOf(CubeMove move) {
    Cells labels;
    for (int p = 0; p < kCells; ++p)
        labels[p] = Colour(p);
    CubeModel cube;
    Write(labels, cube);
    cube.Apply(move);
    const Cells after = Read(cube);
    CellMap map;
    for (int p = 0; p < kCells; ++p)
        map[p] = std::uint8_t(after[p]);
    return map;
}

// The 18 layer moves: column, row and depth layers, three of each, both
// ways. Generator g of the search is layer move g seen from the centres.
constexpr int kMoves = 18;
CubeMove LayerMove(int g) {
    static constexpr CubeMove::Kind kinds[6] = {
        CubeMove::ColumnUp, CubeMove::ColumnDown,     CubeMove::RowLeft,
        CubeMove::RowRight, CubeMove::LayerClockwise, CubeMove::LayerAnticlockwise};
    return CubeMove{kinds[g / 3], g % 3};
}
int AxisOfMove(int g) {
    return g / 6; // columns, rows, depth layers
}

// Pieces: 8 corners and 12 edges. A position lists, in each slot, which
// piece is there and how it is twisted or flipped against the slot.
struct Pieces {
    std::array<std::uint8_t, 8> cp;
    std::array<std::uint8_t, 8> co;
    std::array<std::uint8_t, 12> ep;
    std::array<std::uint8_t, 12> eo;
    friend bool operator==(const Pieces&, const Pieces&) = default;
};

Pieces Identity() {
    Pieces p{};
    for (int i = 0; i < 8; ++i)
        p.cp[i] = std::uint8_t(i);
    for (int i = 0; i < 12; ++i)
        p.ep[i] = std::uint8_t(i);
    return p;
}

// a, then the change b (b read as what it does to the solved cube).
Pieces Then(const Pieces& a, const Pieces& b) {
    Pieces r;
    for (int i = 0; i < 8; ++i) {
        r.cp[i] = a.cp[b.cp[i]];
        r.co[i] = std::uint8_t((a.co[b.cp[i]] + b.co[i]) % 3);
    }
    for (int i = 0; i < 12; ++i) {
        r.ep[i] = a.ep[b.ep[i]];
        r.eo[i] = std::uint8_t((a.eo[b.ep[i]] + b.eo[i]) % 2);
    }
    return r;
}

Pieces Inverse(const Pieces& p) {
    Pieces r;
    for (int i = 0; i < 8; ++i) {
        r.cp[p.cp[i]] = std::uint8_t(i);
        r.co[p.cp[i]] = std::uint8_t((3 - p.co[i]) % 3);
    }
    for (int i = 0; i < 12; ++i) {
        r.ep[p.ep[i]] = std::uint8_t(i);
        r.eo[p.ep[i]] = p.eo[i];
    }
    return r;
}

// ---- coordinates ----

constexpr int kTwists = 2187;   // 3^7
constexpr int kFlips = 2048;    // 2^11
constexpr int kSlices = 495;    // where the four middle-layer edges are: C(12, 4)
constexpr int kPerms8 = 40320;  // 8!
constexpr int kSlicePerms = 24; // 4!
// The four middle-layer edges are pieces and slots 8..11.
constexpr int kSolvedSlice = 494;

int Choose(int n, int k) {
    if (k < 0 || k > n) return 0;
    int r = 1;
    for (int i = 1; i <= k; ++i)
        r = r * (n - k + i) / i;
    return r;
}

int Twist(const Pieces& p) {
    int t = 0;
    for (int i = 0; i < 7; ++i)
        t = 3 * t + p.co[i];
    return t;
}
void SetTwist(Pieces& p, int t) {
    int sum = 0;
    for (int i = 6; i >= 0; --i) {
        p.co[i] = std::uint8_t(t % 3);
        sum += t % 3;
        t /= 3;
    }
    p.co[7] = std::uint8_t((3 - sum % 3) % 3);
}
int Flip(const Pieces& p) {
    int f = 0;
    for (int i = 0; i < 11; ++i)
        f = 2 * f + p.eo[i];
    return f;
}
void SetFlip(Pieces& p, int f) {
    int sum = 0;
    for (int i = 10; i >= 0; --i) {
        p.eo[i] = std::uint8_t(f % 2);
        sum += f % 2;
        f /= 2;
    }
    p.eo[11] = std::uint8_t(sum % 2);
}
int Slice(const Pieces& p) {
    int s = 0, k = 0;
    for (int i = 0; i < 12; ++i)
        if (p.ep[i] >= 8) s += Choose(i, ++k);
    return s;
}
void SetSlice(Pieces& p, int s) {
    // Largest slot first, as the combinatorial number system reads.
    int k = 4, other = 0, middle = 8;
    std::array<bool, 12> in{};
    for (int i = 11; i >= 0; --i)
        if (k > 0 && Choose(i, k) <= s) {
            s -= Choose(i, k);
            --k;
            in[i] = true;
        }
    for (int i = 0; i < 12; ++i)
        p.ep[i] = std::uint8_t(in[i] ? middle++ : other++);
}
// The n entries of a from index from as a permutation, numbered by their
// Lehmer code (0 for ascending order); Unrank writes base + the permutation.
template <std::size_t N> int Rank(const std::array<std::uint8_t, N>& a, int from, int n) {
    int r = 0;
    for (int i = from; i < from + n; ++i) {
        int smaller = 0;
        for (int j = i + 1; j < from + n; ++j)
            if (a[j] < a[i]) ++smaller;
        r = r * (from + n - i) + smaller;
    }
    return r;
}
template <std::size_t N>
void Unrank(std::array<std::uint8_t, N>& a, int from, int n, int base, int r) {
    std::array<int, 12> digits{};
    for (int i = from + n - 1; i >= from; --i) {
        const int radix = from + n - i;
        digits[i - from] = r % radix;
        r /= radix;
    }
    std::array<bool, 12> used{};
    for (int i = 0; i < n; ++i) {
        int d = digits[i], v = 0;
        for (;; ++v)
            if (!used[v] && d-- == 0) break;
        used[v] = true;
        a[from + i] = std::uint8_t(base + v);
    }
}
// Where three of the edges of the Up and Down layers are, in a position of
// the second phase: each one's slot, in base 8.
constexpr int kTriples = 512;
constexpr std::array<std::array<int, 3>, 2> kTripleEdges = {{{0, 1, 2}, {5, 6, 7}}};
int Triple(const Pieces& p, int which) {
    int slots[3] = {};
    for (int i = 0; i < 8; ++i)
        for (int k = 0; k < 3; ++k)
            if (p.ep[i] == kTripleEdges[which][k]) slots[k] = i;
    return 64 * slots[0] + 8 * slots[1] + slots[2];
}
// False for an index that puts two edges in one slot.
bool SetTriple(Pieces& p, int which, int t) {
    const int slots[3] = {t / 64, t / 8 % 8, t % 8};
    if (slots[0] == slots[1] || slots[0] == slots[2] || slots[1] == slots[2]) return false;
    std::array<bool, 8> used{}, placed{};
    for (int k = 0; k < 3; ++k) {
        p.ep[slots[k]] = std::uint8_t(kTripleEdges[which][k]);
        used[slots[k]] = placed[kTripleEdges[which][k]] = true;
    }
    int next = 0;
    for (int i = 0; i < 8; ++i)
        if (!used[i]) {
            while (placed[next])
                ++next;
            p.ep[i] = std::uint8_t(next++);
        }
    return true;
}
int CornerPerm(const Pieces& p) {
    return Rank(p.cp, 0, 8);
}
int EdgePerm(const Pieces& p) {
    return Rank(p.ep, 0, 8);
}
int SlicePerm(const Pieces& p) {
    return Rank(p.ep, 8, 4);
}

// Whether the one who asked for the tables no longer wants them.
bool CalledOff(const std::atomic<bool>* cancel) {
    return cancel && cancel->load(std::memory_order_relaxed);
}

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Distances over an index space by a uniform-cost breadth-first search: the
// steps cost 1 or 2, so the levels are settled in order. Every step's undoing
// is a step of the same cost, so an index's distance is also found from its
// neighbours. While few are reached, each one settled last passes its
// distance on; once many are, each one not yet settled looks for a
// neighbour that settles it and stops at the first, which takes a fraction
// of the lookups (about half the build of the cube's tables went into
// these passes). `exists` tells the indexes that name a position from those
// never reached, which are not looked at. Empty when called off: a pass
// over the largest space takes a good part of a second.
template <typename Next, typename Exists>
std::vector<std::uint8_t> Distances(int size, int goal, int steps, const std::vector<int>& cost,
                                    Next next, Exists exists, const std::atomic<bool>* cancel) {
    // Filling the largest space's fresh pages alone takes tens of milliseconds.
    if (CalledOff(cancel)) return {};
    std::vector<std::uint8_t> d(std::size_t(size), 0xFF);
    d[goal] = 0;
    std::size_t positions = 0;
    for (int i = 0; i < size; ++i)
        positions += exists(i);
    // The search ends when two levels in a row (the dearest step costs 2)
    // settle nothing.
    int deepest = 0;
    std::size_t settled = 0, last = 1;
    for (int level = 0; level <= deepest + 2 && level < 250; ++level) {
        // Passing on costs every step of each one settled last; looking
        // back, at most every step of each one left.
        const bool forward = positions - settled > 2 * last;
        const std::size_t before = settled;
        for (int i = 0; i < size; ++i) {
            if (i % 65536 == 0 && CalledOff(cancel)) return {};
            if (forward) {
                if (d[i] != level) {
                    // Straight to the next one at this level within the stretch.
                    const std::size_t left =
                        std::size_t(std::min(size, (i / 65536 + 1) * 65536) - i);
                    const void* at = std::memchr(&d[std::size_t(i)], level, left);
                    i = at ? int(static_cast<const std::uint8_t*>(at) - d.data())
                           : i + int(left) - 1;
                    if (!at) continue;
                }
                for (int s = 0; s < steps; ++s) {
                    const int j = next(i, s);
                    const int dj = level + cost[s];
                    if (d[j] > dj) d[j] = std::uint8_t(dj);
                }
            } else {
                // Below this level every distance is final; one already
                // passed on at this level is too.
                if (d[i] < level || !exists(i)) continue;
                if (d[i] > level)
                    for (int s = 0; s < steps; ++s)
                        if (d[next(i, s)] == level - cost[s]) {
                            d[i] = std::uint8_t(level);
                            break;
                        }
                if (d[i] != level) continue;
            }
            deepest = level;
            ++settled;
        }
        last = settled - before;
    }
    return d;
}

template <typename Next>
std::vector<std::uint8_t> Distances(int size, int goal, int steps, const std::vector<int>& cost,
                                    Next next, const std::atomic<bool>* cancel) {
    return Distances(
        size, goal, steps, cost, next, [](int) { return true; }, cancel);
}

} // namespace

// ---- tables ----

struct CubeSolver::Tables {
    // The cells of each slot; a corner's three run the same way round on
    // every corner, the first on the Up or Down face, an edge's first on Up
    // or Down or, in the middle layer, on Front or Back.
    std::array<std::array<std::uint8_t, 3>, 8> cornerCells{};
    std::array<std::array<std::uint8_t, 2>, 12> edgeCells{};
    Cells start{};
    // The 24 orientations of the whole cube.
    std::vector<CellMap> turns;
    std::array<CellMap, kMoves> moveMaps{};
    std::array<Pieces, kMoves> generators{};
    // Whole-cube turns that bring each axis to Up and Down, so that the
    // first phase may be sought along each of the three.
    std::array<CellMap, 3> views{};

    // A block: what one or two generators of one axis do together, at the
    // least cost; consecutive blocks lie on different axes.
    struct Block {
        int axis;
        int cost;
        std::vector<int> moves;
        Pieces effect;
    };
    std::vector<Block> blocks;     // all 45
    std::vector<int> phase2Blocks; // the 21 that keep the first phase's goal
    std::vector<int> blockCost, phase2Cost;
    std::vector<bool> keepsPhase2;
    // Block b of the first view as seen along view v: the shortest search
    // follows the position along all three axes at once.
    std::array<std::vector<std::uint8_t>, 3> viewBlocks;

    std::vector<std::uint16_t> twistMove, flipMove, sliceMove;      // [coord * 45 + block]
    std::vector<std::uint16_t> cornerMove, edgeMove, slicePermMove; // [coord * 21 + block]
    std::vector<std::uint8_t> twistSliceDist, flipSliceDist, twistFlipDist;
    std::vector<std::uint8_t> cornerSliceDist, edgeSliceDist;
    // Corners with three edges: the tables that bound the second phase best.
    std::array<std::vector<std::uint16_t>, 2> tripleMove; // [triple * 21 + block]
    std::array<std::vector<std::uint8_t>, 2> cornerTripleDist;
    // The corners alone, placed and twisted, for the shortest search: each
    // generator's move, and the distance of every arrangement from solved
    // by its remainder over three in two bits (a move changes the distance
    // by one at most, so the parent's distance tells which it is).
    std::vector<std::uint16_t> cornerGenMove, twistGenMove; // [coord * 18 + generator]
    std::vector<std::uint8_t> cornerDist3;                  // [(corner * 2187 + twist) / 4]
    int CornerCode(std::size_t i) const { return cornerDist3[i >> 2] >> (2 * (i & 3)) & 3; }
    // The distance of an arrangement one generator from one at distance d.
    int CornerNext(std::size_t i, int d) const { return d + (CornerCode(i) - d % 3 + 4) % 3 - 1; }
    std::size_t CornerStep(std::size_t i, int g) const {
        return std::size_t(cornerGenMove[i / kTwists * kMoves + g]) * kTwists +
               twistGenMove[i % kTwists * kMoves + g];
    }
    static std::size_t CornersOf(const Pieces& p) {
        return std::size_t(CornerPerm(p)) * kTwists + Twist(p);
    }
    // Down the table to the solved corners, one step nearer each time.
    int CornerDistance(std::size_t i) const {
        int d = 0;
        for (; i != 0; ++d) {
            const int nearer = (CornerCode(i) + 2) % 3;
            for (int g = 0; g < kMoves; ++g)
                if (CornerCode(CornerStep(i, g)) == nearer) {
                    i = CornerStep(i, g);
                    break;
                }
        }
        return d;
    }

    std::size_t Bytes() const {
        return 2 * (twistMove.size() + flipMove.size() + sliceMove.size() + cornerMove.size() +
                    edgeMove.size() + slicePermMove.size()) +
               twistSliceDist.size() + flipSliceDist.size() + twistFlipDist.size() +
               cornerSliceDist.size() + edgeSliceDist.size() +
               2 * (tripleMove[0].size() + tripleMove[1].size()) + cornerTripleDist[0].size() +
               cornerTripleDist[1].size() + 2 * (cornerGenMove.size() + twistGenMove.size()) +
               cornerDist3.size();
    }

    // Turns the cube whole so that its centres stand as on the solved cube;
    // false if no turn does.
    bool Upright(const Cells& cells, Cells& out) const {
        for (const CellMap& turn : turns) {
            bool match = true;
            for (int f = 0; f < 6 && match; ++f)
                match = cells[turn[9 * f + 4]] == start[9 * f + 4];
            if (match) {
                out = Moved(cells, turn);
                return true;
            }
        }
        return false;
    }

    // The cube turned whole by turn and its colours renamed so that its
    // centres show the solved cube's again: the same position seen along
    // another axis. False for colours no turn sets upright.
    bool Seen(const Cells& cells, const CellMap& turn, Cells& out) const {
        Cells upright;
        if (!Upright(cells, upright)) return false;
        const Cells turned = Moved(upright, turn);
        out.fill(~Colour(0));
        for (int p = 0; p < kCells; ++p)
            for (int f = 0; f < 6; ++f)
                if (turned[p] == turned[9 * f + 4]) out[p] = start[9 * f + 4];
        return true;
    }

    // The pieces of an upright cube; false for colours no piece has or a
    // position the moves cannot reach.
    bool PiecesOf(const Cells& c, Pieces& p) const {
        std::array<bool, 8> cornerSeen{};
        std::array<bool, 12> edgeSeen{};
        int twist = 0, flip = 0;
        for (int s = 0; s < 8; ++s) {
            bool found = false;
            for (int piece = 0; piece < 8 && !found; ++piece)
                for (int o = 0; o < 3 && !found; ++o) {
                    bool all = true;
                    for (int j = 0; j < 3; ++j)
                        all = all && c[cornerCells[s][(o + j) % 3]] == start[cornerCells[piece][j]];
                    if (all && !cornerSeen[piece]) {
                        found = cornerSeen[piece] = true;
                        p.cp[s] = std::uint8_t(piece);
                        p.co[s] = std::uint8_t(o);
                        twist += o;
                    }
                }
            if (!found) return false;
        }
        for (int s = 0; s < 12; ++s) {
            bool found = false;
            for (int piece = 0; piece < 12 && !found; ++piece)
                for (int o = 0; o < 2 && !found; ++o)
                    if (c[edgeCells[s][o]] == start[edgeCells[piece][0]] &&
                        c[edgeCells[s][1 - o]] == start[edgeCells[piece][1]] && !edgeSeen[piece]) {
                        found = edgeSeen[piece] = true;
                        p.ep[s] = std::uint8_t(piece);
                        p.eo[s] = std::uint8_t(o);
                        flip += o;
                    }
            if (!found) return false;
        }
        auto parity = [](const auto& a) {
            int inversions = 0;
            for (std::size_t i = 0; i < a.size(); ++i)
                for (std::size_t j = i + 1; j < a.size(); ++j)
                    inversions += a[j] < a[i];
            return inversions % 2;
        };
        return twist % 3 == 0 && flip % 2 == 0 && parity(p.cp) == parity(p.ep);
    }

    // The cells of a position of the upright cube.
    Cells CellsOf(const Pieces& p) const {
        Cells c = start;
        for (int s = 0; s < 8; ++s)
            for (int j = 0; j < 3; ++j)
                c[cornerCells[s][(p.co[s] + j) % 3]] = start[cornerCells[p.cp[s]][j]];
        for (int s = 0; s < 12; ++s)
            for (int j = 0; j < 2; ++j)
                c[edgeCells[s][(p.eo[s] + j) % 2]] = start[edgeCells[p.ep[s]][j]];
        return c;
    }

    // The second triple's distances from the first one's, through a
    // whole-cube turn that keeps the second phase's moves (with their costs)
    // and takes the second triple's edges to the first one's: a position and
    // the one the turn shows are as far from the goal. False, with nothing
    // done, where no turn does so.
    bool MirrorTriple(const std::array<bool, kTriples>& real);

    // False, with the tables half made, when called off.
    bool Build(const std::atomic<bool>* cancel);
    bool BuildCorners(const std::atomic<bool>* cancel);
};

bool CubeSolver::Tables::Build(const std::atomic<bool>* cancel) {
    CubeModel solved;
    solved.SetStartColours();
    start = Read(solved);
    for (int g = 0; g < kMoves; ++g)
        moveMaps[g] = MapOf(LayerMove(g));

    // Where each cell lies: the column, row and depth layer that move it.
    // A centre stays where it is under its own face's turn, so only the
    // other cells are placed this way, which is all the slots need.
    std::array<std::array<int, 3>, kCells> at{};
    for (int g = 0; g < kMoves; ++g) {
        if (g % 6 >= 3) continue; // one direction of each layer is enough
        for (int p = 0; p < kCells; ++p)
            if (moveMaps[g][p] != p) at[p][AxisOfMove(g)] = g % 3;
    }
    // Each face lies across one axis, at layer 0 or 2 of it.
    std::array<int, 6> faceAxis{}, faceSide{};
    for (int f = 0; f < 6; ++f)
        for (int axis = 0; axis < 3; ++axis) {
            const int first = at[9 * f][axis];
            bool same = first != 1;
            for (int i = 0; i < 9; ++i)
                if (i != 4) same = same && at[9 * f + i][axis] == first;
            if (same) {
                faceAxis[f] = axis;
                faceSide[f] = first - 1;
            }
        }
    const int upDown = faceAxis[0];
    const int frontBack = faceAxis[1];

    int corners = 0, edges = 0, middles = 8;
    std::array<bool, kCells> taken{};
    for (int p = 0; p < kCells; ++p) {
        if (p % 9 == 4 || taken[p]) continue;
        std::vector<int> piece;
        for (int q = 0; q < kCells; ++q)
            if (q % 9 != 4 && at[q] == at[p]) piece.push_back(q);
        for (int q : piece)
            taken[q] = true;
        // The cell on Up or Down first (Front or Back for a middle edge).
        const bool middle = piece.size() == 2 && at[p][upDown] == 1;
        const int first = middle ? frontBack : upDown;
        std::stable_partition(piece.begin(), piece.end(),
                              [&](int q) { return faceAxis[q / 9] == first; });
        if (piece.size() == 3) {
            // The same way round on every corner: the outward directions
            // of the three cells, in order, have one sign of determinant.
            auto det = [&](int a, int b, int c) {
                const int axes[3] = {faceAxis[a / 9], faceAxis[b / 9], faceAxis[c / 9]};
                int inversions = (axes[0] > axes[1]) + (axes[0] > axes[2]) + (axes[1] > axes[2]);
                return faceSide[a / 9] * faceSide[b / 9] * faceSide[c / 9] *
                       (inversions % 2 ? -1 : 1);
            };
            if (det(piece[0], piece[1], piece[2]) < 0) std::swap(piece[1], piece[2]);
            cornerCells[corners++] = {std::uint8_t(piece[0]), std::uint8_t(piece[1]),
                                      std::uint8_t(piece[2])};
        } else {
            const int slot = middle ? middles++ : edges++;
            edgeCells[slot] = {std::uint8_t(piece[0]), std::uint8_t(piece[1])};
        }
    }

    // The 24 whole-cube orientations, from two turns.
    const CellMap up = MapOf({CubeMove::TurnCubeUp}), left = MapOf({CubeMove::TurnCubeLeft});
    CellMap none;
    for (int p = 0; p < kCells; ++p)
        none[p] = std::uint8_t(p);
    turns.push_back(none);
    for (std::size_t i = 0; i < turns.size(); ++i)
        for (const CellMap* step : {&up, &left}) {
            CellMap next;
            for (int p = 0; p < kCells; ++p)
                next[p] = turns[i][(*step)[p]];
            if (std::find(turns.begin(), turns.end(), next) == turns.end()) turns.push_back(next);
        }

    for (int v = 0; v < 3; ++v) // the centre that comes up: Up, Front, Left
        for (const CellMap& turn : turns)
            if (turn[4] == (v == 2 ? 9 * 4 + 4 : 9 * v + 4)) {
                views[v] = turn;
                break;
            }

    // Each layer move as the centres see it.
    for (int g = 0; g < kMoves; ++g) {
        Cells upright;
        Upright(Moved(start, moveMaps[g]), upright);
        PiecesOf(upright, generators[g]);
    }

    // The corners' table needs the generators alone: it is built beside the
    // rest on a second thread where there is one, so that on two cores the
    // tables are ready in about half the time (bench cube_cubesolver, and
    // the window's first hint after five seconds, bench shell_firsthint).
    // Whichever way this Build ends, the second thread is waited for.
    bool cornersBuilt = false;
    std::exception_ptr cornersFailed;
    std::thread cornerBuilder;
    struct Join {
        std::thread& thread;
        ~Join() {
            if (thread.joinable()) thread.join();
        }
    } join{cornerBuilder};
    try {
        cornerBuilder = std::thread([&] {
            try {
                cornersBuilt = BuildCorners(cancel);
            } catch (...) {
                cornersFailed = std::current_exception();
            }
        });
    } catch (const std::system_error&) {
        // No thread to spare: built here, after the rest.
    }

    if (CalledOff(cancel)) return false;
    // Blocks: every non-trivial product of at most two generators of an axis.
    for (int axis = 0; axis < 3; ++axis) {
        std::vector<Pieces> seen = {Identity()};
        for (int cost = 1; cost <= 2; ++cost)
            for (int a = 0; a < kMoves; ++a)
                for (int b = cost == 1 ? -1 : 0; b < (cost == 1 ? 0 : kMoves); ++b) {
                    if (AxisOfMove(a) != axis || (b >= 0 && AxisOfMove(b) != axis)) continue;
                    Pieces effect = generators[a];
                    std::vector<int> moves = {a};
                    if (b >= 0) {
                        effect = Then(effect, generators[b]);
                        moves.push_back(b);
                    }
                    if (std::find(seen.begin(), seen.end(), effect) != seen.end()) continue;
                    seen.push_back(effect);
                    blocks.push_back({axis, cost, moves, effect});
                }
    }
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        const Pieces& e = blocks[b].effect;
        blockCost.push_back(blocks[b].cost);
        keepsPhase2.push_back(Twist(e) == 0 && Flip(e) == 0 && Slice(e) == kSolvedSlice);
        if (Twist(e) == 0 && Flip(e) == 0 && Slice(e) == kSolvedSlice) {
            phase2Blocks.push_back(int(b));
            phase2Cost.push_back(blocks[b].cost);
        }
    }
    const int nb = int(blocks.size());
    const int nb2 = int(phase2Blocks.size());

    // A view renames the pieces, so a generator's effect read in view v is
    // that of another generator; a block's, the product of theirs.
    for (int v = 0; v < 3; ++v) {
        Cells seen;
        Pieces from, after;
        Seen(start, views[v], seen);
        PiecesOf(seen, from);
        std::array<int, kMoves> generatorInView{};
        for (int g = 0; g < kMoves; ++g) {
            Seen(Moved(start, moveMaps[g]), views[v], seen);
            PiecesOf(seen, after);
            for (int h = 0; h < kMoves; ++h)
                if (Then(from, generators[h]) == after) generatorInView[g] = h;
        }
        viewBlocks[v].resize(blocks.size());
        for (int b = 0; b < nb; ++b) {
            Pieces effect = Identity();
            for (int g : blocks[b].moves)
                effect = Then(effect, generators[generatorInView[g]]);
            for (int c = 0; c < nb; ++c)
                if (blocks[c].effect == effect) viewBlocks[v][b] = std::uint8_t(c);
        }
    }

    twistMove.resize(std::size_t(kTwists) * nb);
    for (int t = 0; t < kTwists; ++t) {
        if (t % 64 == 0 && CalledOff(cancel)) return false;
        Pieces p = Identity();
        SetTwist(p, t);
        for (int b = 0; b < nb; ++b)
            twistMove[t * nb + b] = std::uint16_t(Twist(Then(p, blocks[b].effect)));
    }
    flipMove.resize(std::size_t(kFlips) * nb);
    for (int f = 0; f < kFlips; ++f) {
        if (f % 64 == 0 && CalledOff(cancel)) return false;
        Pieces p = Identity();
        SetFlip(p, f);
        for (int b = 0; b < nb; ++b)
            flipMove[f * nb + b] = std::uint16_t(Flip(Then(p, blocks[b].effect)));
    }
    sliceMove.resize(std::size_t(kSlices) * nb);
    for (int s = 0; s < kSlices; ++s) {
        if (s % 64 == 0 && CalledOff(cancel)) return false;
        Pieces p = Identity();
        SetSlice(p, s);
        for (int b = 0; b < nb; ++b)
            sliceMove[s * nb + b] = std::uint16_t(Slice(Then(p, blocks[b].effect)));
    }
    if (CalledOff(cancel)) return false;
    cornerMove.resize(std::size_t(kPerms8) * nb2);
    edgeMove.resize(std::size_t(kPerms8) * nb2);
    for (int r = 0; r < kPerms8; ++r) {
        if (r % 1024 == 0 && CalledOff(cancel)) return false;
        Pieces p = Identity();
        Unrank(p.cp, 0, 8, 0, r);
        Unrank(p.ep, 0, 8, 0, r);
        for (int b = 0; b < nb2; ++b) {
            const Pieces q = Then(p, blocks[phase2Blocks[b]].effect);
            cornerMove[r * nb2 + b] = std::uint16_t(CornerPerm(q));
            edgeMove[r * nb2 + b] = std::uint16_t(EdgePerm(q));
        }
    }
    slicePermMove.resize(std::size_t(kSlicePerms) * nb2);
    for (int r = 0; r < kSlicePerms; ++r) {
        Pieces p = Identity();
        Unrank(p.ep, 8, 4, 8, r);
        for (int b = 0; b < nb2; ++b)
            slicePermMove[r * nb2 + b] =
                std::uint16_t(SlicePerm(Then(p, blocks[phase2Blocks[b]].effect)));
    }
    for (int w = 0; w < 2; ++w) {
        tripleMove[w].resize(std::size_t(kTriples) * nb2);
        for (int r = 0; r < kTriples; ++r) {
            Pieces p = Identity();
            const bool real = SetTriple(p, w, r);
            for (int b = 0; b < nb2; ++b)
                tripleMove[w][r * nb2 + b] =
                    std::uint16_t(real ? Triple(Then(p, blocks[phase2Blocks[b]].effect), w) : r);
        }
    }

    // Goal indices are 0 for the twist, flip and permutations; the slice
    // coordinate is stored counted from its goal, so that 0 is the goal.
    auto sliceFromGoal = [](int s) { return s == kSolvedSlice ? 0 : s == 0 ? kSolvedSlice : s; };
    twistSliceDist = Distances(
        kTwists * kSlices, 0, nb, blockCost,
        [&](int i, int b) {
            const int t = i / kSlices, s = sliceFromGoal(i % kSlices);
            return twistMove[t * nb + b] * kSlices + sliceFromGoal(sliceMove[s * nb + b]);
        },
        cancel);
    flipSliceDist = Distances(
        kFlips * kSlices, 0, nb, blockCost,
        [&](int i, int b) {
            const int f = i / kSlices, s = sliceFromGoal(i % kSlices);
            return flipMove[f * nb + b] * kSlices + sliceFromGoal(sliceMove[s * nb + b]);
        },
        cancel);
    twistFlipDist = Distances(
        kTwists * kFlips, 0, nb, blockCost,
        [&](int i, int b) {
            return twistMove[(i / kFlips) * nb + b] * kFlips + flipMove[(i % kFlips) * nb + b];
        },
        cancel);
    cornerSliceDist = Distances(
        kPerms8 * kSlicePerms, 0, nb2, phase2Cost,
        [&](int i, int b) {
            return cornerMove[(i / kSlicePerms) * nb2 + b] * kSlicePerms +
                   slicePermMove[(i % kSlicePerms) * nb2 + b];
        },
        cancel);
    edgeSliceDist = Distances(
        kPerms8 * kSlicePerms, 0, nb2, phase2Cost,
        [&](int i, int b) {
            return edgeMove[(i / kSlicePerms) * nb2 + b] * kSlicePerms +
                   slicePermMove[(i % kSlicePerms) * nb2 + b];
        },
        cancel);
    std::array<bool, kTriples> realTriple{};
    for (int r = 0; r < kTriples; ++r) {
        Pieces p = Identity();
        realTriple[r] = SetTriple(p, 0, r);
    }
    for (int w = 0; w < 2; ++w) {
        // The second triple's table is the first one's seen through a
        // whole-cube turn, which saves its search, a sixth of the build.
        if (w == 1 && CalledOff(cancel)) return false;
        if (w == 1 && MirrorTriple(realTriple)) break;
        cornerTripleDist[w] = Distances(
            kPerms8 * kTriples, Triple(Identity(), w), nb2, phase2Cost,
            [&](int i, int b) {
                return cornerMove[(i / kTriples) * nb2 + b] * kTriples +
                       tripleMove[w][(i % kTriples) * nb2 + b];
            },
            [&](int i) { return realTriple[i % kTriples]; }, cancel);
    }
    if (cornerBuilder.joinable())
        cornerBuilder.join();
    else if (!CalledOff(cancel))
        cornersBuilt = BuildCorners(cancel);
    if (cornersFailed) std::rethrow_exception(cornersFailed);
    if (CalledOff(cancel) || !cornersBuilt) return false;
    // A table cut short is empty; the flag says so whichever it was.
    return !CalledOff(cancel);
}

bool CubeSolver::Tables::MirrorTriple(const std::array<bool, kTriples>& real) {
    const int nb2 = int(phase2Blocks.size());
    // What a position looks like through the turn, worked out on the cells.
    const auto through = [&](const CellMap& turn, const Pieces& p, Pieces& out) {
        Cells seen;
        return Seen(CellsOf(p), turn, seen) && PiecesOf(seen, out);
    };
    for (const CellMap& turn : turns) {
        // The turn as a change of the pieces, and how it shows a position:
        // one of the two ways round of conjugating by it, whichever shows
        // every generator as the cells do.
        Pieces shown;
        if (!through(turn, Identity(), shown) || !(shown == Identity())) continue;
        Pieces change;
        PiecesOf(Moved(start, turn), change); // not a position: no check
        const Pieces undo = Inverse(change);
        std::optional<bool> undoFirst;
        for (bool first : {true, false}) {
            bool all = true;
            for (int g = 0; g < kMoves && all; ++g) {
                Pieces byCells;
                const Pieces byChange = first ? Then(Then(undo, generators[g]), change)
                                              : Then(Then(change, generators[g]), undo);
                all = through(turn, generators[g], byCells) && byCells == byChange;
            }
            if (all) undoFirst = first;
        }
        if (!undoFirst) continue;
        const auto show = [&](const Pieces& p) {
            return *undoFirst ? Then(Then(undo, p), change) : Then(Then(change, p), undo);
        };
        // The second phase's moves, each as one of them at the same cost.
        bool keeps = true;
        for (int b = 0; b < nb2 && keeps; ++b) {
            const Block& block = blocks[phase2Blocks[b]];
            const Pieces e = show(block.effect);
            keeps = false;
            for (int c = 0; c < nb2 && !keeps; ++c)
                keeps = blocks[phase2Blocks[c]].effect == e &&
                        blocks[phase2Blocks[c]].cost == block.cost;
        }
        if (!keeps) continue;
        // The second triple's edges to the first one's: the first triple
        // of what is shown follows from the second triple of the position,
        // whatever the other edges.
        std::array<int, kTriples> triple{};
        bool follows = true;
        for (int t = 0; t < kTriples && follows; ++t) {
            Pieces p = Identity();
            if (!SetTriple(p, 1, t)) continue;
            triple[t] = Triple(show(p), 0);
            // The same three edges where they are, the other five moved on
            // one slot among theirs.
            std::array<int, 5> others{};
            for (int i = 0, n = 0; i < 8; ++i)
                if (std::find(kTripleEdges[1].begin(), kTripleEdges[1].end(), p.ep[i]) ==
                    kTripleEdges[1].end())
                    others[std::size_t(n++)] = i;
            const std::uint8_t first = p.ep[others[0]];
            for (std::size_t k = 0; k + 1 < others.size(); ++k)
                p.ep[others[k]] = p.ep[others[k + 1]];
            p.ep[others.back()] = first;
            follows = Triple(show(p), 0) == triple[t];
        }
        if (!follows) continue;
        std::vector<int> corner(kPerms8);
        for (int r = 0; r < kPerms8; ++r) {
            Pieces p = Identity();
            Unrank(p.cp, 0, 8, 0, r);
            const Pieces q = show(p);
            if (q.co != Identity().co) return false;
            corner[r] = CornerPerm(q);
        }
        const std::vector<std::uint8_t>& first = cornerTripleDist[0];
        std::vector<std::uint8_t>& second = cornerTripleDist[1];
        second.assign(first.size(), 0xFF);
        for (int r = 0; r < kPerms8; ++r)
            for (int t = 0; t < kTriples; ++t)
                if (real[t])
                    second[std::size_t(r) * kTriples + t] =
                        first[std::size_t(corner[r]) * kTriples + triple[t]];
        return true;
    }
    return false;
}

bool CubeSolver::Tables::BuildCorners(const std::atomic<bool>* cancel) {
    cornerGenMove.resize(std::size_t(kPerms8) * kMoves);
    for (int r = 0; r < kPerms8; ++r) {
        Pieces p = Identity();
        Unrank(p.cp, 0, 8, 0, r);
        for (int g = 0; g < kMoves; ++g)
            cornerGenMove[r * kMoves + g] = std::uint16_t(CornerPerm(Then(p, generators[g])));
    }
    twistGenMove.resize(std::size_t(kTwists) * kMoves);
    for (int t = 0; t < kTwists; ++t) {
        Pieces p = Identity();
        SetTwist(p, t);
        for (int g = 0; g < kMoves; ++g)
            twistGenMove[t * kMoves + g] = std::uint16_t(Twist(Then(p, generators[g])));
    }
    if (CalledOff(cancel)) return false;

    // Breadth first, all steps costing one, in two bits: 3 for not yet
    // reached. While few are reached, from each one reached last; once most
    // are, each one not yet reached looks for a neighbour reached last.
    constexpr std::size_t size = std::size_t(kPerms8) * kTwists;
    cornerDist3.assign((size + 3) / 4, 0xFF);
    const auto set = [&](std::size_t i, int code) {
        cornerDist3[i >> 2] =
            std::uint8_t((cornerDist3[i >> 2] & ~(3 << (2 * (i & 3)))) | code << (2 * (i & 3)));
    };
    // A row with nothing to do, eight bytes at a time: going forward, one
    // none of which is reached (most rows in the first levels); looking
    // back, one all of which is.
    const auto idle = [&](std::size_t r, bool forward) {
        const std::size_t from = r * kTwists / 4, to = ((r + 1) * kTwists + 3) / 4;
        constexpr std::uint64_t low = 0x5555555555555555u;
        std::size_t k = from;
        for (; k + 8 <= to; k += 8) {
            std::uint64_t word;
            std::memcpy(&word, &cornerDist3[k], 8);
            if (forward ? word != ~std::uint64_t(0) : (word & word >> 1 & low) != 0) return false;
        }
        for (; k < to; ++k) {
            const int byte = cornerDist3[k];
            if (forward ? byte != 0xFF : (byte & byte >> 1 & 0x55) != 0) return false;
        }
        return true;
    };
    // Going forward, the neighbours are marked first, one bit each, and
    // taken in afterwards: a plain bit set costs a third of reading and
    // rewriting a two-bit distance. 11 MB while the table is built.
    std::vector<std::uint64_t> marks((size + 63) / 64);
    set(0, 0);
    std::size_t reached = 1, last = 1;
    for (int level = 0; reached < size; ++level) {
        const int code = level % 3, nextCode = (level + 1) % 3;
        const std::size_t before = reached;
        // Every step of each one reached last, against about half the steps
        // of each one not yet reached (measured on this table).
        const bool forward = last * kMoves < (size - reached) * 8;
        // Row by row of one corner arrangement: its 18 neighbouring rows are
        // found once, and a twist's neighbours are then one addition each
        // (this pass is most of the tables' build).
        for (std::size_t r = 0; r < std::size_t(kPerms8); ++r) {
            if (r % 32 == 0 && CalledOff(cancel)) return false;
            if (idle(r, forward)) continue;
            std::array<std::size_t, kMoves> rows;
            for (int g = 0; g < kMoves; ++g)
                rows[g] = std::size_t(cornerGenMove[r * kMoves + g]) * kTwists;
            const std::size_t row = r * kTwists;
            for (std::size_t t = 0; t < std::size_t(kTwists); ++t) {
                const std::size_t i = row + t;
                // Four at a time, past those with nothing to do.
                if ((i & 3) == 0 && t + 4 <= std::size_t(kTwists)) {
                    const int byte = cornerDist3[i >> 2];
                    const bool noneUnreached = (byte & byte >> 1 & 0x55) == 0;
                    if (forward ? byte == 0xFF : noneUnreached) {
                        t += 3;
                        continue;
                    }
                }
                const int here = CornerCode(i);
                const std::uint16_t* twists = &twistGenMove[t * kMoves];
                if (forward) {
                    // Also those reached three levels before: nothing new there.
                    if (here != code) continue;
                    for (int g = 0; g < kMoves; ++g) {
                        const std::size_t j = rows[g] + twists[g];
                        marks[j >> 6] |= std::uint64_t(1) << (j & 63);
                    }
                } else if (here == 3) {
                    for (int g = 0; g < kMoves; ++g)
                        if (CornerCode(rows[g] + twists[g]) == code) {
                            set(i, nextCode);
                            ++reached;
                            break;
                        }
                }
            }
        }
        if (forward)
            for (std::size_t w = 0; w < marks.size(); ++w) {
                if (w % 65536 == 0 && CalledOff(cancel)) return false;
                for (std::uint64_t bits = std::exchange(marks[w], 0); bits; bits &= bits - 1) {
                    const std::size_t j = w * 64 + std::size_t(std::countr_zero(bits));
                    if (CornerCode(j) == 3) {
                        set(j, nextCode);
                        ++reached;
                    }
                }
            }
        last = reached - before;
        if (reached == before) break; // cannot happen for the corners: all are reached
    }
    return true;
}

// ---- search ----

namespace {

using Tables = CubeSolver::Tables;

int SliceFromGoal(int s) {
    return s == kSolvedSlice ? 0 : s == 0 ? kSolvedSlice : s;
}

class Search {
public:
    // Each better solution, as it is found: its blocks and its view.
    using Found = std::function<void(const std::vector<int>&, int)>;

    // Only solutions shorter than below are sought; the budget counts from
    // startMs, this thread's CPU time.
    Search(const Tables& t, std::vector<Pieces> starts, CubeSolver::Options options, int below,
           double startMs, const std::atomic<bool>* cancel, Found found)
        : t_(t), starts_(std::move(starts)), options_(options), cancel_(cancel),
          nb_(int(t.blocks.size())), nb2_(int(t.phase2Blocks.size())), startMs_(startMs),
          best_(below), found_(std::move(found)) {}

    // Whether a solution was found: the blocks of the best one and the view
    // they belong to. The views take turns at each first-phase length, so
    // the short first phases of all of them come first.
    bool Run(std::vector<int>& solution, int& view) {
        int length = 0;
        for (; length < best_ && !stop_ && !GoodEnough(length); ++length)
            for (view_ = 0; view_ < int(starts_.size()) && length < best_ && !stop_; ++view_) {
                start_ = starts_[view_];
                const int twist = Twist(start_), flip = Flip(start_), slice = Slice(start_);
                if (H1(twist, flip, slice) <= length) Phase1(twist, flip, slice, length, -1);
            }
        // Every solution has a first phase (its longest beginning that ends
        // in the second phase's positions), none shorter than the whole.
        exhausted_ = !stop_ && length >= best_;
        solution = bestBlocks_;
        view = bestView_;
        return foundAny_;
    }
    bool Cancelled() const { return cancelled_; }
    // Every solution shorter than the best one was ruled out.
    bool Exhausted() const { return exhausted_; }

private:
    int H1(int twist, int flip, int slice) const {
        const int s = SliceFromGoal(slice);
        return std::max({int(t_.twistSliceDist[twist * kSlices + s]),
                         int(t_.flipSliceDist[flip * kSlices + s]),
                         int(t_.twistFlipDist[twist * kFlips + flip])});
    }
    // H1 <= togo, the small tables first, for the larger ones are mostly
    // out of the cache.
    bool Within1(int twist, int flip, int slice, int togo) const {
        const int s = SliceFromGoal(slice);
        return t_.flipSliceDist[flip * kSlices + s] <= togo &&
               t_.twistSliceDist[twist * kSlices + s] <= togo &&
               t_.twistFlipDist[twist * kFlips + flip] <= togo;
    }
    int H2(int corner, int edge, int slice, int tripleA, int tripleB) const {
        return std::max({int(t_.cornerSliceDist[corner * kSlicePerms + slice]),
                         int(t_.edgeSliceDist[edge * kSlicePerms + slice]),
                         int(t_.cornerTripleDist[0][corner * kTriples + tripleA]),
                         int(t_.cornerTripleDist[1][corner * kTriples + tripleB])});
    }

    // Polled every thousand nodes: a node, with its children's bounds, costs
    // well under a microsecond.
    void Poll() {
        if (++nodes_ % 1024 != 0) return;
        if (cancel_ && cancel_->load(std::memory_order_relaxed)) {
            stop_ = cancelled_ = true;
            return;
        }
        if (ThreadCpuMs() - startMs_ > options_.budgetMs) {
            overBudget_ = true;
            stop_ = best_ != INT_MAX;
        }
    }

    // Short solutions are always searched through, so that they are the
    // shortest there are.
    bool GoodEnough(int length1) const {
        return best_ <= options_.goodEnough && length1 >= kAlwaysSearched;
    }
    static constexpr int kAlwaysSearched = 8;

    void Phase1(int twist, int flip, int slice, int togo, int lastAxis) {
        Poll();
        if (stop_) return;
        if (togo == 0) {
            if (twist == 0 && flip == 0 && slice == kSolvedSlice &&
                (path1_.empty() || !t_.keepsPhase2[path1_.back()]))
                Phase2Start();
            return;
        }
        // The caller has checked this node's bound; each child's is checked
        // here, before the call.
        for (int b = 0; b < nb_; ++b) {
            const Tables::Block& block = t_.blocks[b];
            if (block.axis == lastAxis || block.cost > togo) continue;
            const int twist2 = t_.twistMove[twist * nb_ + b], flip2 = t_.flipMove[flip * nb_ + b],
                      slice2 = t_.sliceMove[slice * nb_ + b];
            if (!Within1(twist2, flip2, slice2, togo - block.cost)) continue;
            path1_.push_back(b);
            Phase1(twist2, flip2, slice2, togo - block.cost, block.axis);
            path1_.pop_back();
            if (stop_) return;
        }
    }

    void Phase2Start() {
        int length1 = 0;
        Pieces p = start_;
        for (int b : path1_) {
            p = Then(p, t_.blocks[b].effect);
            length1 += t_.blocks[b].cost;
        }
        const int corner = CornerPerm(p), edge = EdgePerm(p), slice = SlicePerm(p);
        const int lastAxis = path1_.empty() ? -1 : t_.blocks[path1_.back()].axis;
        // Long second phases are costly to search and a longer first phase
        // with a short second one usually does better; the cap is lifted
        // only when the budget is spent before any solution was found.
        int most = (best_ == INT_MAX ? 60 : best_ - 1) - length1;
        if (best_ != INT_MAX || !overBudget_) most = std::min(most, options_.phase2Cap);
        const int tripleA = Triple(p, 0), tripleB = Triple(p, 1);
        for (int length2 = H2(corner, edge, slice, tripleA, tripleB); length2 <= most && !stop_;
             ++length2)
            if (Phase2(corner, edge, slice, tripleA, tripleB, length2, lastAxis)) {
                best_ = length1 + length2;
                bestBlocks_ = path1_;
                bestView_ = view_;
                for (int b : path2_)
                    bestBlocks_.push_back(b);
                path2_.clear();
                foundAny_ = true;
                if (found_) found_(bestBlocks_, bestView_);
                if (GoodEnough(length1)) stop_ = true;
                return;
            }
    }

    // True with path2_ holding the blocks (in reverse) on success.
    bool Phase2(int corner, int edge, int slice, int tripleA, int tripleB, int togo, int lastAxis) {
        Poll();
        if (stop_) return false;
        if (togo == 0) return corner == 0 && edge == 0 && slice == 0;
        // As in the first phase, each child's bound is checked before the call.
        for (int i = 0; i < nb2_; ++i) {
            const int b = t_.phase2Blocks[i];
            const Tables::Block& block = t_.blocks[b];
            if (block.axis == lastAxis || block.cost > togo) continue;
            const int left = togo - block.cost;
            const int corner2 = t_.cornerMove[corner * nb2_ + i],
                      edge2 = t_.edgeMove[edge * nb2_ + i],
                      slice2 = t_.slicePermMove[slice * nb2_ + i];
            if (t_.cornerSliceDist[corner2 * kSlicePerms + slice2] > left ||
                t_.edgeSliceDist[edge2 * kSlicePerms + slice2] > left)
                continue;
            const int tripleA2 = t_.tripleMove[0][tripleA * nb2_ + i],
                      tripleB2 = t_.tripleMove[1][tripleB * nb2_ + i];
            if (t_.cornerTripleDist[0][corner2 * kTriples + tripleA2] > left ||
                t_.cornerTripleDist[1][corner2 * kTriples + tripleB2] > left)
                continue;
            if (Phase2(corner2, edge2, slice2, tripleA2, tripleB2, left, block.axis)) {
                path2_.insert(path2_.begin(), b);
                return true;
            }
            if (stop_) return false;
        }
        return false;
    }

    const Tables& t_;
    std::vector<Pieces> starts_;
    Pieces start_{};
    int view_ = 0, bestView_ = 0;
    CubeSolver::Options options_;
    const std::atomic<bool>* cancel_;
    int nb_, nb2_;
    double startMs_;
    long nodes_ = 0;
    bool stop_ = false, cancelled_ = false, overBudget_ = false, foundAny_ = false,
         exhausted_ = false;
    int best_;
    Found found_;
    std::vector<int> path1_, path2_, bestBlocks_;
};

// A plain iterative-deepening search over whole solutions: slow for long
// ones, but its first solution is a shortest one. Its bound is the largest
// of the corners' distance and the first phase's, taken along all three
// axes, each of which must come right before the cube is solved.
class Shortest {
public:
    Shortest(const Tables& t, const Pieces* views, const std::atomic<bool>* cancel)
        : t_(t), start_(views[0]), cancel_(cancel), nb_(int(t.blocks.size())) {
        for (int v = 0; v < 3; ++v) {
            root_.twist[v] = std::uint16_t(Twist(views[v]));
            root_.flip[v] = std::uint16_t(Flip(views[v]));
            root_.slice[v] = std::uint16_t(Slice(views[v]));
        }
        root_.corners = std::uint32_t(Tables::CornersOf(views[0]));
        root_.cornerDistance = t.CornerDistance(root_.corners);
    }

    // The blocks, in the first view, of a shortest solution if one has at
    // most most moves; false when none has, or when cancelled.
    bool Run(int most, std::vector<int>& solution) {
        for (int length = H(root_); length <= most && !cancelled_; ++length)
            if (Dfs(root_, length, -1)) {
                solution = path_;
                return true;
            }
        return false;
    }
    bool Cancelled() const { return cancelled_; }

private:
    struct Coords {
        std::array<std::uint16_t, 3> twist, flip, slice;
        std::uint32_t corners; // in the first view
        int cornerDistance;
    };

    int H(const Coords& c) const {
        int h = c.cornerDistance;
        for (int v = 0; v < 3; ++v) {
            const int s = SliceFromGoal(c.slice[v]);
            h = std::max({h, int(t_.twistSliceDist[c.twist[v] * kSlices + s]),
                          int(t_.flipSliceDist[c.flip[v] * kSlices + s]),
                          int(t_.twistFlipDist[c.twist[v] * kFlips + c.flip[v]])});
        }
        return h;
    }
    bool Within(const Coords& c, int v, int togo) const {
        const int s = SliceFromGoal(c.slice[v]);
        return t_.flipSliceDist[c.flip[v] * kSlices + s] <= togo &&
               t_.twistSliceDist[c.twist[v] * kSlices + s] <= togo &&
               t_.twistFlipDist[c.twist[v] * kFlips + c.flip[v]] <= togo;
    }

    bool Solved() const {
        Pieces p = start_;
        for (int b : path_)
            p = Then(p, t_.blocks[b].effect);
        return p == Identity();
    }

    bool Dfs(const Coords& c, int togo, int lastAxis) {
        if (++nodes_ % 1024 == 0 && cancel_ && cancel_->load(std::memory_order_relaxed))
            cancelled_ = true;
        if (cancelled_) return false;
        if (togo == 0) return Solved();
        for (int b = 0; b < nb_; ++b) {
            const Tables::Block& block = t_.blocks[b];
            if (block.axis == lastAxis || block.cost > togo) continue;
            // View by view, so that most children are given up after one.
            Coords next;
            bool within = true;
            for (int v = 0; v < 3 && within; ++v) {
                const int bv = t_.viewBlocks[v][b];
                next.twist[v] = t_.twistMove[c.twist[v] * nb_ + bv];
                next.flip[v] = t_.flipMove[c.flip[v] * nb_ + bv];
                next.slice[v] = t_.sliceMove[c.slice[v] * nb_ + bv];
                within = Within(next, v, togo - block.cost);
            }
            next.corners = c.corners;
            next.cornerDistance = c.cornerDistance;
            for (int g : block.moves) {
                next.corners = std::uint32_t(t_.CornerStep(next.corners, g));
                next.cornerDistance = t_.CornerNext(next.corners, next.cornerDistance);
            }
            if (within && next.cornerDistance <= togo - block.cost) {
                path_.push_back(b);
                if (Dfs(next, togo - block.cost, block.axis)) return true;
                path_.pop_back();
                if (cancelled_) return false;
            }
        }
        return false;
    }

    const Tables& t_;
    Pieces start_;
    Coords root_{};
    const std::atomic<bool>* cancel_;
    int nb_;
    long nodes_ = 0;
    bool cancelled_ = false;
    std::vector<int> path_;
};

} // namespace

CubeSolver::CubeSolver() = default;
CubeSolver::~CubeSolver() = default;

bool CubeSolver::Prepare(const std::atomic<bool>* cancel) const {
    if (Prepared()) return true;
    const std::lock_guard lock(buildLock_);
    if (Prepared()) return true;
    auto tables = std::make_unique<Tables>();
    if (!tables->Build(cancel)) return false;
    tables_ = std::move(tables);
    ready_.store(true, std::memory_order_release);
    return true;
}

bool CubeSolver::Prepared() const {
    return ready_.load(std::memory_order_acquire);
}

std::size_t CubeSolver::TableBytes() const {
    return Prepared() ? tables_->Bytes() : 0;
}

bool CubeSolver::IsSolved(const CubeModel& cube) {
    for (const TFace* face :
         {&cube.Up, &cube.Front, &cube.Down, &cube.Back, &cube.Left, &cube.Right})
        for (Colour c : *face)
            if (c != (*face)[0]) return false;
    return true;
}

CubeSolver::Result CubeSolver::Solve(const CubeModel& cube, const std::atomic<bool>* cancel) const {
    return Solve(cube, Options{}, cancel);
}

CubeSolver::Result CubeSolver::Solve(const CubeModel& cube, Options options,
                                     const std::atomic<bool>* cancel) const {
    return Seek(cube, options, INT_MAX, cancel, {});
}

namespace {

bool SameFaces(const CubeModel& a, const CubeModel& b) {
    return a.Up == b.Up && a.Front == b.Front && a.Down == b.Down && a.Back == b.Back &&
           a.Left == b.Left && a.Right == b.Right;
}

// The blocks of a solution found in a view (of three, each also backwards
// from the fourth on) back to the game's moves.
std::vector<CubeMove> MovesOf(const Tables& t, const Cells& cells, const Pieces* starts,
                              const std::vector<int>& blocks, int found) {
    const int views = int(t.views.size());
    const int view = found % views;
    std::vector<Pieces> steps;
    for (int b : blocks)
        for (int g : t.blocks[b].moves)
            steps.push_back(t.generators[g]);
    if (found >= views) {
        std::reverse(steps.begin(), steps.end());
        for (Pieces& step : steps)
            step = Inverse(step);
    }
    // Each step back to the layer move that does it on the cube as it
    // stands: the one after which the pieces, in the solution's view, are
    // the expected ones.
    std::vector<CubeMove> moves;
    Cells now = cells, next, after;
    Pieces pieces = starts[view], expected;
    for (const Pieces& step : steps) {
        pieces = Then(pieces, step);
        for (int m = 0; m < kMoves; ++m) {
            next = Moved(now, t.moveMaps[m]);
            if (t.Seen(next, t.views[view], after) && t.PiecesOf(after, expected) &&
                expected == pieces) {
                moves.push_back(LayerMove(m));
                now = next;
                break;
            }
        }
    }
    return moves;
}

// The most moves left for which Improve seeks a shortest plan to the end
// (a few tenths of a second); with more, the two-phase search goes on.
constexpr int kQuickShortest = 14;

} // namespace

CubeSolver::Answer CubeSolver::Seek(const CubeModel& cube, Options options, int below,
                                    const std::atomic<bool>* cancel,
                                    const std::function<void(const Result&)>& better) const {
    Answer result;
    if (!Prepare(cancel)) {
        result.status = Status::Cancelled;
        return result;
    }
    const Tables& t = *tables_;
    const Cells cells = Read(cube);
    Cells seen;
    // Along each axis, and each also backwards: a solution of the inverse
    // position, read in reverse with every move undone, solves the cube.
    const int views = int(t.views.size());
    std::vector<Pieces> starts(2 * views);
    for (int v = 0; v < views; ++v) {
        if (!t.Seen(cells, t.views[v], seen) || !t.PiecesOf(seen, starts[v])) return result;
        starts[views + v] = Inverse(starts[v]);
    }

    const auto movesOf = [&](const std::vector<int>& blocks, int found) {
        return MovesOf(t, cells, starts.data(), blocks, found);
    };

    if (starts[0] == Identity()) {
        result.status = Status::Found;
        result.shortest = true;
        return result;
    }

    // Short solutions are searched for whole first, so that they are the
    // shortest there are; the two-phase search finds the others, in what is
    // left of the budget.
    const double startMs = ThreadCpuMs();
    std::vector<int> blocks;
    const int shortestUpTo = std::min(options.shortestUpTo, below - 1);
    Shortest shortest(t, starts.data(), cancel);
    if (shortest.Run(shortestUpTo, blocks)) {
        result.status = Status::Found;
        result.moves = movesOf(blocks, 0);
        result.shortest = true;
        if (better) better(result);
        return result;
    }
    if (shortest.Cancelled()) {
        result.status = Status::Cancelled;
        return result;
    }
    if (below <= shortestUpTo + 1) {
        // Nothing shorter than below: what the caller holds is a shortest.
        result.status = Status::Found;
        result.shortest = true;
        result.none = true;
        return result;
    }

    int found = 0;
    // However long the shortest search took, a third of the budget is left
    // for a plan worth following.
    const double searchStartMs =
        std::max(startMs, ThreadCpuMs() - double(options.budgetMs) * 2 / 3.0);
    Search search(t, starts, options, below, searchStartMs, cancel,
                  [&](const std::vector<int>& b, int view) {
                      if (!better) return;
                      Result r;
                      r.status = Status::Found;
                      r.moves = movesOf(b, view);
                      r.shortest = int(r.moves.size()) <= shortestUpTo + 1;
                      better(r);
                  });
    const bool any = search.Run(blocks, found);
    if (search.Cancelled()) {
        result.status = Status::Cancelled;
        return result;
    }
    result.status = Status::Found;
    if (any) {
        result.moves = movesOf(blocks, found);
        result.shortest = search.Exhausted() || int(result.moves.size()) <= shortestUpTo + 1;
    } else {
        result.none = true;
        result.shortest = search.Exhausted();
    }
    return result;
}

std::optional<CubeMove> CubeSolver::NextMove(const CubeModel& cube,
                                             const std::atomic<bool>* cancel) {
    return NextMove(cube, plan_, Options{}, cancel);
}

std::optional<CubeMove> CubeSolver::NextMove(const CubeModel& cube, Options options,
                                             const std::atomic<bool>* cancel) {
    return NextMove(cube, plan_, options, cancel);
}

bool CubeSolver::Improve(const CubeModel& position, const std::atomic<bool>* cancel) {
    return Improve(position, plan_, cancel);
}

std::optional<CubeMove> CubeSolver::NextMove(const CubeModel& cube, Plan& plan, Options options,
                                             const std::atomic<bool>* cancel) const {
    int below = INT_MAX;
    {
        const std::lock_guard lock(plan.lock_);
        if (SameFaces(plan.from_, cube)) {
            if (plan.ShortestNow()) return plan.TakeNext();
            below = int(plan.moves_.size());
        }
    }
    const Answer r = Seek(cube, options, below, cancel, {});
    if (r.status != Status::Found) return std::nullopt;
    const std::lock_guard lock(plan.lock_);
    const bool onPlan = SameFaces(plan.from_, cube);
    if (!onPlan || (!r.none && r.moves.size() < plan.moves_.size())) {
        if (r.none) return std::nullopt; // the plan went while the search ran
        plan.moves_ = r.moves;
        plan.from_ = cube;
        plan.shortestLeft_ = r.shortest ? int(r.moves.size()) : -1;
    } else if (r.shortest) {
        plan.shortestLeft_ = int(plan.moves_.size());
    }
    return plan.TakeNext();
}

bool CubeSolver::Improve(const CubeModel& position, Plan& plan,
                         const std::atomic<bool>* cancel) const {
    for (;;) {
        std::unique_lock lock(plan.lock_);
        if (!SameFaces(plan.from_, position)) return false;
        if (plan.ShortestNow()) return true;
        const int size = int(plan.moves_.size());
        lock.unlock();
        // No end but the flag's or the search's own: the player looks for
        // as long as he likes. Near the solved cube, a shortest search to
        // the end.
        Options endless;
        endless.goodEnough = 0;
        endless.budgetMs = INT_MAX;
        if (size <= kQuickShortest) endless.shortestUpTo = size - 1;
        const auto keep = [&](const Result& r) {
            const std::lock_guard keeping(plan.lock_);
            if (!SameFaces(plan.from_, position) || r.moves.size() >= plan.moves_.size()) return;
            plan.moves_ = r.moves;
            plan.shortestLeft_ = r.shortest ? int(r.moves.size()) : -1;
        };
        const Answer r = Seek(position, endless, size, cancel, keep);
        lock.lock();
        if (r.status != Status::Found || !SameFaces(plan.from_, position)) return false;
        if (r.shortest && (r.none || int(r.moves.size()) == int(plan.moves_.size())))
            plan.shortestLeft_ = int(plan.moves_.size());
    }
}

std::optional<CubeMove> CubeSolver::Plan::TakeNext() {
    if (moves_.empty()) return std::nullopt;
    const CubeMove next = moves_.front();
    moves_.erase(moves_.begin());
    from_.Apply(next);
    return next;
}

std::optional<int> CubeSolver::Plan::MovesLeft(const CubeModel& position) const {
    const std::lock_guard lock(lock_);
    if (!SameFaces(from_, position)) return std::nullopt;
    return int(moves_.size());
}

bool CubeSolver::Plan::IsShortest(const CubeModel& position) const {
    const std::lock_guard lock(lock_);
    return SameFaces(from_, position) && ShortestNow();
}
