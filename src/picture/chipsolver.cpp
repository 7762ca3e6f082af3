#include "picture/chipsolver.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <limits>
#include <map>
#include <string>
#include <thread>
#include <unordered_map>

// Inside, everything counts from 0: position p holds chip b[p], and chip c
// belongs at position c.
namespace {

bool Stop(const std::atomic<bool>* cancel) {
    return cancel && cancel->load(std::memory_order_relaxed);
}

int Chebyshev(int a, int b, int cols) {
    return std::max(std::abs(a % cols - b % cols), std::abs(a / cols - b / cols));
}

// The gap's king neighbours of every position.
std::vector<std::vector<int>> KingNeighbours(int cols, int rows) {
    std::vector<std::vector<int>> nb(std::size_t(cols * rows));
    for (int p = 0; p < cols * rows; ++p) {
        const int c = p % cols, r = p / cols;
        for (int dr = -1; dr <= 1; ++dr)
            for (int dc = -1; dc <= 1; ++dc) {
                if (dr == 0 && dc == 0) continue;
                const int rr = r + dr, cc = c + dc;
                if (rr >= 0 && rr < rows && cc >= 0 && cc < cols)
                    nb[std::size_t(p)].push_back(rr * cols + cc);
            }
    }
    return nb;
}

// The board in the solver's terms, with the gap kept track of.
struct Work {
    int cols = 0, rows = 0, n = 0;
    int gapChip = 0;
    int gap = 0;
    std::vector<int> b;

    explicit Work(const ChipArrangement& a)
        : cols(a.Cols), rows(a.Rows), n(a.Count()), gapChip(a.GapChip - 1), b(std::size_t(n)) {
        for (int p = 0; p < n; ++p) {
            b[std::size_t(p)] = a.ChipAt[std::size_t(p)] - 1;
            if (b[std::size_t(p)] == gapChip) gap = p;
        }
    }
    // The chip at q goes into the gap.
    void move(int q) {
        b[std::size_t(gap)] = b[std::size_t(q)];
        b[std::size_t(q)] = gapChip;
        gap = q;
    }
};

// m + c: the level-1 count, a lower bound at level 2 too, since every level-2
// move is a level-1 move. Each cycle of misplaced chips costs its length
// less one when the gap is in it, its length plus one otherwise.
int JumpsBound(const std::vector<int>& b, int gapChip, std::vector<char>& seen) {
    const std::size_t n = b.size();
    std::fill(seen.begin(), seen.end(), 0);
    int total = 0;
    for (std::size_t p = 0; p < n; ++p) {
        if (seen[p] || b[p] == int(p)) continue;
        int len = 0;
        bool gapIn = false;
        for (std::size_t q = p; !seen[q]; q = std::size_t(b[q])) {
            seen[q] = 1;
            ++len;
            gapIn = gapIn || b[q] == gapChip;
        }
        total += gapIn ? len - 1 : len + 1;
    }
    return total;
}

std::vector<int> SolveLevel1(Work w) {
    std::vector<int> moves;
    int next = 0; // no misplaced chip lies before this position
    for (;;) {
        if (w.gap != w.gapChip) {
            // The chip that belongs where the gap is goes home.
            const auto at = std::find(w.b.begin(), w.b.end(), w.gap);
            const int q = int(at - w.b.begin());
            moves.push_back(q);
            w.move(q);
            continue;
        }
        while (next < w.n && w.b[std::size_t(next)] == next)
            ++next;
        if (next == w.n) return moves;
        // The gap is home with chips still out of place: it enters their
        // cycle at the price of one jump.
        moves.push_back(next);
        w.move(next);
    }
}

// IDA* over level-2 moves with the larger of the summed king distances and
// the level-1 count. It gives up (false) after its node budget.
class Ida {
public:
    Ida(const Work& start, std::int64_t budget, const std::atomic<bool>* cancel)
        : w(start), nb(KingNeighbours(start.cols, start.rows)), budget(budget), cancel(cancel),
          seen(std::size_t(start.n)) {
        dist.resize(std::size_t(w.n * w.n));
        for (int a = 0; a < w.n; ++a)
            for (int c = 0; c < w.n; ++c)
                dist[std::size_t(a * w.n + c)] = Chebyshev(a, c, w.cols);
    }

    // The shortest solution, or nothing when the budget ran out or the
    // search was cancelled.
    std::optional<std::vector<int>> run() {
        int h = 0;
        int misplaced = 0;
        for (int p = 0; p < w.n; ++p)
            if (w.b[std::size_t(p)] != w.gapChip) {
                h += d(p, w.b[std::size_t(p)]);
                misplaced += w.b[std::size_t(p)] != p;
            }
        limit = std::max(h, JumpsBound(w.b, w.gapChip, seen));
        for (;;) {
            next = std::numeric_limits<int>::max();
            if (dfs(0, h, misplaced, -1)) return path;
            if (stopped) return std::nullopt;
            limit = next;
        }
    }
    bool stopped = false;
    // Every threshold below the one being searched was searched through.
    int Bound() const { return limit; }

private:
    int d(int p, int chip) const { return dist[std::size_t(p * w.n + chip)]; }

    // h: the summed king distances; misplaced: the chips away from home,
    // the gap chip aside.
    bool dfs(int g, int h, int misplaced, int previousGap) {
        if (g + h > limit) {
            next = std::min(next, g + h);
            return false;
        }
        if (h == 0) return true;
        // The level-1 count is at most m + m/2 (a cycle without the gap has
        // two chips at least): far from home the distances always win, and
        // the count, which walks the whole board, is left out.
        if (h < misplaced + misplaced / 2) {
            const int bound = std::max(h, JumpsBound(w.b, w.gapChip, seen));
            if (g + bound > limit) {
                next = std::min(next, g + bound);
                return false;
            }
        }
        if (++nodes > budget || ((nodes & 1023) == 0 && Stop(cancel))) {
            stopped = true;
            return false;
        }
        // Moves that bring their chip nearer home first, so that the last
        // round finds its solution early.
        const int gap = w.gap;
        for (int pass = -1; pass <= 1; ++pass) {
            for (int q : nb[std::size_t(gap)]) {
                if (q == previousGap) continue;
                const int chip = w.b[std::size_t(q)];
                const int dh = d(gap, chip) - d(q, chip);
                if (dh != pass) continue;
                const int dm = int(gap != chip) - int(q != chip);
                w.move(q);
                path.push_back(q);
                if (dfs(g + 1, h + dh, misplaced + dm, gap)) return true;
                path.pop_back();
                w.move(gap);
                if (stopped) return false;
            }
        }
        return false;
    }

    Work w;
    std::vector<std::vector<int>> nb;
    std::vector<int> dist;
    std::int64_t budget;
    std::int64_t nodes = 0;
    const std::atomic<bool>* cancel;
    std::vector<char> seen;
    std::vector<int> path;
    int limit = 0;
    int next = 0;
};

// bound: raised to what the search proved no way can be shorter than.
std::optional<std::vector<int>> IdaSolve(const Work& start, std::int64_t budget,
                                         const std::atomic<bool>* cancel, bool& cancelled,
                                         int& bound) {
    Ida ida(start, budget, cancel);
    auto result = ida.run();
    cancelled = !result && Stop(cancel);
    bound = std::max(bound, ida.Bound());
    return result;
}

// The order in which chips are put home for good: whole rows are peeled off
// the rectangle that still holds the gap chip's home, away from that home,
// until `last` rows are left, then whole columns of those rows, until the
// block of last x last round the home is all that remains (or columns
// first, then rows); block is its cells, row by row. While a row is filled
// there are always two more rows beside it, and a column has a free column
// beside it: every cell of the line being filled keeps two free neighbours
// beyond it, so the free cells stay connected for the gap however the chip
// on its way lies, in whatever order the line is filled.
std::vector<std::vector<int>> FillOrder(int cols, int rows, int home, bool columnsFirst, int last,
                                        std::vector<int>& block) {
    int top = 0, bottom = rows - 1, left = 0, right = cols - 1;
    const int hr = home / cols, hc = home % cols;
    std::vector<std::vector<int>> order;
    auto peelRows = [&] {
        while (bottom - top + 1 > last) {
            const int r = hr > top ? top++ : bottom--;
            order.emplace_back();
            for (int c = left; c <= right; ++c)
                order.back().push_back(r * cols + c);
        }
    };
    auto peelColumns = [&] {
        while (right - left + 1 > last) {
            const int c = hc > left ? left++ : right--;
            order.emplace_back();
            for (int r = top; r <= bottom; ++r)
                order.back().push_back(r * cols + c);
        }
    };
    if (columnsFirst) {
        peelColumns();
        peelRows();
    } else {
        peelRows();
        peelColumns();
    }
    block.clear();
    for (int r = top; r <= bottom; ++r)
        for (int col = left; col <= right; ++col)
            block.push_back(r * cols + col);
    return order;
}

// The constructive way: line by line, the chips of the line in turn (or the
// one nearest home first) go there along the shortest way for it and the gap together,
// never through a chip already home; among the shortest, the one whose gap
// moves bring the other chips nearest home (as they lie when the chip sets
// out). Then the last block is solved by a search of its 24 arrangements.
class Constructive {
public:
    Constructive(const Work& start)
        : w(start), n(start.n), nb(KingNeighbours(start.cols, start.rows)),
          fixed(std::size_t(n), 0), parent(std::size_t(n * n)), depth(std::size_t(n * n)),
          gain(std::size_t(n * n)) {
        queue.reserve(std::size_t(n * n));
    }

    // last: 2, or 4 to leave the last 4x4 block as it lies (Board, Block).
    std::vector<int> run(bool columnsFirst, bool nearestFirst, const std::atomic<bool>* cancel,
                         int last = 2) {
        for (const auto& line : FillOrder(w.cols, w.rows, w.gapChip, columnsFirst, last, block)) {
            std::vector<int> left = line;
            while (!left.empty()) {
                if (Stop(cancel)) return {};
                std::size_t best = 0;
                std::vector<int> bestWay;
                int bestGain = 0;
                for (std::size_t i = 0; i < (nearestFirst ? left.size() : 1); ++i) {
                    int value = 0;
                    std::vector<int> way = wayHome(left[i], value);
                    if (i == 0 || way.size() < bestWay.size() ||
                        (way.size() == bestWay.size() && value > bestGain)) {
                        best = i;
                        bestWay = std::move(way);
                        bestGain = value;
                    }
                    if (bestWay.empty()) break;
                }
                for (int q : bestWay) {
                    moves.push_back(q);
                    w.move(q);
                }
                fixed[std::size_t(left[best])] = 1;
                left.erase(left.begin() + std::ptrdiff_t(best));
            }
        }
        if (last == 2) finishBlock(block);
        return moves;
    }
    const Work& Board() const { return w; }
    const std::vector<int>& Block() const { return block; }

private:
    // The moves that take chip t home (none when it is there), and their
    // gain for the other chips.
    std::vector<int> wayHome(int t, int& value) {
        if (w.b[std::size_t(t)] == t) return {};
        const int from = int(std::find(w.b.begin(), w.b.end(), t) - w.b.begin());
        // Breadth first over (where the chip is, where the gap is), layer
        // by layer, so that every state's best gain is known before it is
        // taken further.
        std::fill(depth.begin(), depth.end(), -1);
        const int start = from * n + w.gap;
        depth[std::size_t(start)] = 0;
        gain[std::size_t(start)] = 0;
        parent[std::size_t(start)] = start;
        queue.assign(1, start);
        int goal = -1;
        for (std::size_t i = 0; i < queue.size(); ++i) {
            const int s = queue[i];
            const int ds = depth[std::size_t(s)];
            if (goal >= 0 && ds + 1 > depth[std::size_t(goal)]) break;
            const int x = s / n, g = s % n;
            for (int q : nb[std::size_t(g)]) {
                if (fixed[std::size_t(q)]) continue;
                const int to = q == x ? g * n + q : x * n + q;
                int v = gain[std::size_t(s)];
                const int chip = w.b[std::size_t(q)];
                if (q != x && q != from && chip != w.gapChip)
                    v += Chebyshev(q, chip, w.cols) - Chebyshev(g, chip, w.cols);
                int& dt = depth[std::size_t(to)];
                if (dt >= 0 && (dt != ds + 1 || gain[std::size_t(to)] >= v)) continue;
                const bool fresh = dt < 0;
                dt = ds + 1;
                gain[std::size_t(to)] = v;
                parent[std::size_t(to)] = s;
                if (to / n == t) {
                    if (goal < 0 || v > gain[std::size_t(goal)]) goal = to;
                } else if (fresh) {
                    queue.push_back(to);
                }
            }
        }
        // The free cells stay connected (FillOrder), so the goal is found.
        std::vector<int> way;
        for (int s = goal; s != start; s = parent[std::size_t(s)])
            way.push_back(s % n); // the gap's new place is the chip moved
        std::reverse(way.begin(), way.end());
        value = gain[std::size_t(goal)];
        return way;
    }

    void finishBlock(const std::vector<int>& block) {
        // The last block: its four cells are all neighbours of each other.
        using Block = std::array<int, 4>;
        auto read = [&] {
            Block s{};
            for (int i = 0; i < 4; ++i)
                s[std::size_t(i)] = w.b[std::size_t(block[std::size_t(i)])];
            return s;
        };
        const Block start = read();
        Block goal{};
        for (int i = 0; i < 4; ++i)
            goal[std::size_t(i)] = block[std::size_t(i)];
        std::map<Block, std::pair<Block, int>> from; // state -> (previous, cell moved)
        from[start] = {start, -1};
        std::vector<Block> q{start};
        for (std::size_t i = 0; i < q.size() && !from.count(goal); ++i) {
            const Block s = q[i];
            const int gi = int(std::find(s.begin(), s.end(), w.gapChip) - s.begin());
            for (int j = 0; j < 4; ++j) {
                if (j == gi) continue;
                Block t = s;
                std::swap(t[std::size_t(gi)], t[std::size_t(j)]);
                if (from.emplace(t, std::make_pair(s, j)).second) q.push_back(t);
            }
        }
        std::vector<int> tail;
        for (Block s = goal; s != start; s = from[s].first)
            tail.push_back(block[std::size_t(from[s].second)]);
        moves.insert(moves.end(), tail.rbegin(), tail.rend());
    }

    Work w;
    int n;
    std::vector<std::vector<int>> nb;
    std::vector<char> fixed;
    std::vector<int> parent, depth, gain, queue;
    std::vector<int> moves;
    std::vector<int> block;
};

// 3x3 at level 2 ----------------------------------------------------------

constexpr int kCells = 9;
constexpr int kStates = 362880;
// The gap chip's home up to the square's symmetries: a corner, an edge, the
// centre.
constexpr std::array<int, 3> kHomes{0, 1, 4};

constexpr std::array<int, 10> kFactorial{1, 1, 2, 6, 24, 120, 720, 5040, 40320, 362880};

int Rank9(const std::array<int, kCells>& p) {
    unsigned used = 0;
    int rank = 0;
    for (int i = 0; i < kCells; ++i) {
        const unsigned below = (1u << p[std::size_t(i)]) - 1;
        rank += std::popcount(below & ~used) * kFactorial[std::size_t(kCells - 1 - i)];
        used |= 1u << p[std::size_t(i)];
    }
    return rank;
}

// The eight symmetries of the 3x3 square, as maps of positions.
std::array<std::array<int, kCells>, 8> Symmetries() {
    std::array<std::array<int, kCells>, 8> t{};
    for (int p = 0; p < kCells; ++p) {
        const int r = p / 3, c = p % 3;
        const int m[8][2] = {{r, c},     {c, 2 - r}, {2 - r, 2 - c}, {2 - c, r},
                             {r, 2 - c}, {2 - r, c}, {c, r},         {2 - c, 2 - r}};
        for (int s = 0; s < 8; ++s)
            t[std::size_t(s)][std::size_t(p)] = m[s][0] * 3 + m[s][1];
    }
    return t;
}

// Pattern databases for level 2 --------------------------------------------
//
// A group of chips is looked at alone: its table holds, for every way its
// chips can lie, the fewest moves of its own chips that take them all home
// when the other chips are no obstacle and the gap may be wherever none of
// the group lies. That relaxes the game (the gap's walks in between cost
// nothing), so a table never overestimates; and since every move moves
// exactly one chip one king step, the tables of disjoint groups add up and
// still never overestimate. With the king's eight directions the cells
// outside a group are one connected region unless the group walls a corner
// off, so letting the gap jump loses little against tracking it, and the
// tables stay free of the gap: one table serves every gap chip whose home
// lies outside its group, and, turned, every group of the same shape.

struct Geometry {
    int cols = 0, rows = 0, n = 0;
    std::vector<std::vector<int>> nb;
    // The grid's symmetries as maps of positions; each keeps king steps.
    std::vector<std::vector<int>> syms;
};

Geometry MakeGeometry(int cols, int rows) {
    Geometry g;
    g.cols = cols;
    g.rows = rows;
    g.n = cols * rows;
    g.nb = KingNeighbours(cols, rows);
    for (int s = 0; s < (cols == rows ? 8 : 4); ++s) {
        std::vector<int> m(std::size_t(g.n));
        for (int p = 0; p < g.n; ++p) {
            int r = p / cols, c = p % cols;
            if (s & 1) c = cols - 1 - c;
            if (s & 2) r = rows - 1 - r;
            if (s & 4) std::swap(r, c); // a square only
            m[std::size_t(p)] = r * cols + c;
        }
        g.syms.push_back(std::move(m));
    }
    return g;
}

constexpr int kMaxGroup = 7;

struct Pattern {
    std::vector<int> homes; // sorted: the table's chip j belongs at homes[j]
    std::vector<std::uint32_t> place;
    std::vector<std::uint8_t> dist;

    // Chip j at at[j], numbered as a partial permutation (mixed radix). The
    // cells taken before are counted by comparing, not with a popcount,
    // which the baseline x86-64 lacks and emulates slowly.
    std::uint32_t Rank(const int* at) const {
        std::uint32_t r = 0;
        const std::size_t k = homes.size();
        for (std::size_t i = 0; i < k; ++i) {
            int below = 0;
            for (std::size_t j = 0; j < i; ++j)
                below += at[j] < at[i];
            r += std::uint32_t(at[i] - below) * place[i];
        }
        return r;
    }

    // Breadth first from home over the relaxed game. False when cancelled,
    // with nothing kept.
    bool Build(const Geometry& g, const std::atomic<bool>* cancel) {
        const int k = int(homes.size());
        place.assign(std::size_t(k), 1);
        for (int i = k - 2; i >= 0; --i)
            place[std::size_t(i)] = place[std::size_t(i + 1)] * std::uint32_t(g.n - i - 1);
        const std::size_t size = std::size_t(place[0]) * std::size_t(g.n);
        std::vector<std::uint8_t> d(size, 0xFF);
        const int bits = g.n <= 16 ? 4 : 5;
        std::vector<std::uint32_t> queue;
        queue.reserve(size);
        std::uint32_t packed = 0;
        for (int j = 0; j < k; ++j)
            packed |= std::uint32_t(homes[std::size_t(j)]) << (bits * j);
        d[Rank(homes.data())] = 0;
        queue.push_back(packed);
        std::array<int, kMaxGroup> at{};
        std::size_t layerEnd = 1;
        std::uint8_t depth = 0;
        for (std::size_t head = 0; head < queue.size(); ++head) {
            if (head == layerEnd) {
                ++depth;
                layerEnd = queue.size();
            }
            if ((head & 16383) == 0 && Stop(cancel)) return false;
            const std::uint32_t s = queue[head];
            std::uint32_t mask = 0;
            for (int j = 0; j < k; ++j) {
                at[std::size_t(j)] = int((s >> (bits * j)) & ((1u << bits) - 1));
                mask |= 1u << at[std::size_t(j)];
            }
            for (int j = 0; j < k; ++j) {
                const int from = at[std::size_t(j)];
                for (int q : g.nb[std::size_t(from)]) {
                    if (mask >> q & 1) continue;
                    at[std::size_t(j)] = q;
                    std::uint8_t& e = d[Rank(at.data())];
                    if (e == 0xFF) {
                        e = std::uint8_t(depth + 1);
                        queue.push_back((s & ~(((1u << bits) - 1) << (bits * j))) |
                                        std::uint32_t(q) << (bits * j));
                    }
                }
                at[std::size_t(j)] = from;
            }
        }
        dist = std::move(d);
        return true;
    }
};

// A group as the search sees it: its chips in the table's order, and the
// symmetry that turns the board onto the table's shape.
struct PdbGroup {
    const Pattern* table = nullptr;
    const int* map = nullptr;
    std::array<int, kMaxGroup> chips{};
    int size = 0;
};

// Groups covering every chip but the gap chip once: their values add up.
struct PdbPartition {
    std::vector<PdbGroup> groups;
    std::vector<int> groupOf; // by chip; -1 for the gap chip
};

// Every partition is a lower bound on its own; the search takes the largest.
struct PdbHeuristic {
    std::vector<PdbPartition> partitions;
};

// The partitions used with the gap chip's home at gap, as sets of homes.
// On 4x4 the board splits into two 2x3 blocks and the line of four left
// over; turned four ways that gives four splits. A corner lies in two of
// the lines: the two splits with those lines leave 6 + 6 + 3 chips, and
// they are taken. Elsewhere all four are: an edge's own line gives
// 6 + 6 + 3 and the others 5 + 6 + 4, which still raise the largest of them
// often enough to pay (measured: the mean first hint from an edge took a
// third less time, the slowest half); a home in the middle lies in no line.
std::vector<std::vector<std::vector<int>>> PartitionsFor(const Geometry& g, int gap) {
    std::vector<std::vector<std::vector<int>>> all;
    if (g.cols == 4 && g.rows == 4) {
        const std::vector<std::vector<int>> base{
            {0, 1, 4, 5, 8, 9}, {2, 3, 6, 7, 10, 11}, {12, 13, 14, 15}};
        std::vector<std::vector<std::vector<int>>> turned;
        for (const auto& m : g.syms) {
            std::vector<std::vector<int>> split;
            for (const auto& group : base) {
                std::vector<int> image;
                for (int p : group)
                    image.push_back(m[std::size_t(p)]);
                std::sort(image.begin(), image.end());
                split.push_back(image);
            }
            std::sort(split.begin(), split.end());
            if (std::find(turned.begin(), turned.end(), split) == turned.end())
                turned.push_back(split);
        }
        int lines = 0; // splits whose line holds the home
        for (const auto& split : turned)
            for (const auto& group : split)
                lines += group.size() == 4 && std::count(group.begin(), group.end(), gap);
        for (auto split : turned) {
            bool take = lines != 2;
            for (auto& group : split) {
                const auto at = std::find(group.begin(), group.end(), gap);
                if (at == group.end()) continue;
                take = take || group.size() == 4;
                group.erase(at);
            }
            if (take) all.push_back(split);
        }
    }
    return all;
}

// Walks of the gap that need not be searched. Which chips a walk of the gap
// moves where depends on the walk alone, not on the chips; so of all the
// short walks from one cell that leave the same arrangement, only the
// shortest, and of those the first in order, is taken, and a path is
// pruned where it ends in any other. Some shortest path is never pruned:
// of the shortest solutions the first in order contains no such walk, since
// putting the kept walk in its place would give one earlier still. Round
// the king's triangles and squares the gap has many ways to the same
// arrangement, and without this the search meets each position many times
// over (going back the way it came is the simplest case).
struct WalkPruning {
    static constexpr int kLength = 7;
    // By length: one bit for each walk, numbered by its first cell and then
    // the neighbour (index in Geometry::nb) each step goes to, three bits a
    // step; set where the walk or a walk it ends with is pruned.
    std::array<std::vector<std::uint64_t>, kLength + 1> pruned;

    static std::uint32_t Code(int first, std::uint32_t steps, int length) {
        return std::uint32_t(first) << (3 * length) | steps;
    }
    bool Pruned(int length, std::uint32_t code) const {
        return pruned[std::size_t(length)][code >> 6] >> (code & 63) & 1;
    }

    bool Build(const Geometry& g, const std::atomic<bool>* cancel) {
        struct Best {
            int length;
            std::uint32_t steps;
        };
        for (int length = 1; length <= kLength; ++length)
            pruned[std::size_t(length)].assign((std::size_t(g.n) << (3 * length)) / 64 + 1, 0);
        std::vector<int> effect(std::size_t(g.n)), cells;
        std::unordered_map<std::string, Best> best;
        std::string key;
        auto keyOf = [&] {
            key.assign(effect.begin(), effect.end());
            return key;
        };
        for (int first = 0; first < g.n; ++first) {
            if (Stop(cancel)) return false;
            best.clear();
            for (int p = 0; p < g.n; ++p)
                effect[std::size_t(p)] = p;
            // Every walk up to kLength, in order, keeping the first shortest
            // for each arrangement; then again, marking the others.
            for (int pass = 0; pass < 2; ++pass) {
                cells.assign(1, first);
                auto walk = [&](auto&& self, std::uint32_t steps) -> void {
                    const int length = int(cells.size()) - 1;
                    if (length > 0) {
                        if (pass == 0) {
                            const auto [at, fresh] = best.try_emplace(keyOf(), Best{length, steps});
                            if (!fresh && at->second.length > length)
                                at->second = Best{length, steps};
                        } else {
                            const Best& b = best.at(keyOf());
                            if (b.length != length || b.steps != steps)
                                mark(length, Code(first, steps, length));
                        }
                    }
                    if (length == kLength) return;
                    const int gap = cells.back();
                    const auto& nb = g.nb[std::size_t(gap)];
                    for (std::size_t i = 0; i < nb.size(); ++i) {
                        const int q = nb[i];
                        std::swap(effect[std::size_t(gap)], effect[std::size_t(q)]);
                        cells.push_back(q);
                        self(self, steps << 3 | std::uint32_t(i));
                        cells.pop_back();
                        std::swap(effect[std::size_t(gap)], effect[std::size_t(q)]);
                    }
                };
                walk(walk, 0);
            }
        }
        // A walk is pruned too where the walk it ends with is (the one from
        // its second cell, a step shorter), so that the search looks up one
        // walk a move: length by length, since that one may start anywhere.
        for (int length = 2; length <= kLength; ++length) {
            for (int first = 0; first < g.n; ++first) {
                auto walk = [&](auto&& self, int at, int second, std::uint32_t steps,
                                int done) -> void {
                    if (done == length && length > 1) {
                        const std::uint32_t rest = steps & ((1u << (3 * (length - 1))) - 1);
                        if (Pruned(length - 1, Code(second, rest, length - 1)))
                            mark(length, Code(first, steps, length));
                        return;
                    }
                    const auto& nb = g.nb[std::size_t(at)];
                    for (std::size_t i = 0; i < nb.size(); ++i)
                        self(self, nb[i], done == 0 ? nb[i] : second, steps << 3 | std::uint32_t(i),
                             done + 1);
                };
                walk(walk, first, first, 0, 0);
            }
        }
        return true;
    }

private:
    void mark(int length, std::uint32_t code) {
        pruned[std::size_t(length)][code >> 6] |= std::uint64_t(1) << (code & 63);
    }
};

// The tables of one grid size, and for every gap chip the partitions.
struct PdbSet {
    Geometry geo;
    WalkPruning walks;
    bool walksBuilt = false;
    std::vector<std::unique_ptr<Pattern>> tables;
    std::vector<std::vector<int>> inverse; // of geo.syms
    std::vector<PdbHeuristic> byGap;
    std::size_t next = 0; // tables built so far, in order

    explicit PdbSet(int cols, int rows) : geo(MakeGeometry(cols, rows)) {
        for (const auto& m : geo.syms) {
            std::vector<int> inv(m.size());
            for (std::size_t p = 0; p < m.size(); ++p)
                inv[std::size_t(m[p])] = int(p);
            inverse.push_back(inv);
        }
        for (int gap = 0; gap < geo.n; ++gap) {
            PdbHeuristic h;
            for (const auto& split : PartitionsFor(geo, gap)) {
                PdbPartition part;
                part.groupOf.assign(std::size_t(geo.n), -1);
                for (const auto& homes : split) {
                    for (int c : homes)
                        part.groupOf[std::size_t(c)] = int(part.groups.size());
                    part.groups.push_back(groupFor(homes));
                }
                h.partitions.push_back(std::move(part));
            }
            byGap.push_back(std::move(h));
        }
    }

    // Builds what is left to build; a table finished stays finished, so a
    // preparation cancelled goes on from there the next time.
    bool Build(const std::atomic<bool>* cancel) {
        if (!walksBuilt && !walks.Build(geo, cancel)) return false;
        walksBuilt = true;
        for (; next < tables.size(); ++next)
            if (!tables[next]->Build(geo, cancel)) return false;
        return true;
    }

    // What the tables take once built (known before).
    std::size_t Bytes() const {
        std::size_t bytes = 0;
        for (const auto& t : tables) {
            std::size_t size = 1;
            for (std::size_t j = 0; j < t->homes.size(); ++j)
                size *= std::size_t(geo.n) - j;
            bytes += size;
        }
        for (int length = 1; length <= WalkPruning::kLength; ++length)
            bytes += ((std::size_t(geo.n) << (3 * length)) / 64 + 1) * sizeof(std::uint64_t);
        return bytes;
    }

private:
    // The table of the group with these homes, turned if one of that shape
    // is there already.
    PdbGroup groupFor(const std::vector<int>& homes) {
        PdbGroup group;
        group.size = int(homes.size());
        for (const auto& t : tables) {
            if (t->homes.size() != homes.size()) continue;
            for (std::size_t s = 0; s < geo.syms.size(); ++s) {
                std::vector<int> image;
                for (int p : homes)
                    image.push_back(geo.syms[s][std::size_t(p)]);
                std::sort(image.begin(), image.end());
                if (image != t->homes) continue;
                group.table = t.get();
                group.map = geo.syms[s].data();
                for (int j = 0; j < group.size; ++j)
                    group.chips[std::size_t(j)] = inverse[s][std::size_t(t->homes[std::size_t(j)])];
                return group;
            }
        }
        auto t = std::make_unique<Pattern>();
        t->homes = homes;
        group.table = t.get();
        group.map = geo.syms[0].data();
        for (int j = 0; j < group.size; ++j)
            group.chips[std::size_t(j)] = homes[std::size_t(j)];
        tables.push_back(std::move(t));
        return group;
    }
};

// What the threads of one parallel round share. The tree is cut at a fixed
// depth; every thread walks the same few levels above it (the table of
// positions met is not used there, so they all see the same tree and number
// its cuts alike) and takes the subtrees below them in turn. A subtree
// found to hold a solution stops every thread busy with a later one; the
// one taken is that of the earliest subtree, the first solution in the
// order the search goes, so the answer is the one a single thread finds.
struct PdbSplit {
    int depth = 0;
    std::int64_t budget = 0;
    const std::atomic<bool>* cancel = nullptr;
    std::atomic<int> claim{0};
    // Where the earliest solution found lies: twice its subtree's number
    // plus one, or twice the number of the next subtree for one above the
    // cut.
    std::atomic<int> best{std::numeric_limits<int>::max()};
    std::atomic<std::int64_t> nodes{0};
};

// IDA* with the pattern databases, the walks of the gap that need not be
// searched left out, and the positions met in a round remembered (in a
// table of 4 MB, made for each search, where a newer position takes an
// older one's place). It gives up (nothing) after its budget; Bound is what
// it proved no way can be shorter than. With more than one thread, each
// round's tree is shared out among them (PdbSplit).
class PdbIda {
public:
    PdbIda(const Work& start, const PdbSet& set, std::int64_t budget,
           const std::atomic<bool>* cancel, int threads = 1)
        : w(start), nb(set.geo.nb), walks(set.walks), hs(set.byGap[std::size_t(start.gapChip)]),
          budget(budget), cancel(cancel), pos(std::size_t(start.n)), set(set), threads(threads) {
        for (int p = 0; p < w.n; ++p)
            pos[std::size_t(w.b[std::size_t(p)])] = p;
        for (int p = 0; p < w.n; ++p)
            key ^= keyPart(w.b[std::size_t(p)], p);
        for (const auto& part : hs.partitions) {
            std::vector<int> v;
            int total = 0;
            for (const auto& group : part.groups) {
                v.push_back(value(group));
                total += v.back();
            }
            values.push_back(std::move(v));
            sums.push_back(total);
        }
    }

    std::optional<std::vector<int>> run() {
        const int h = heuristic();
        Bound = h;
        limit = h;
        if (threads > 1) return runSplit(h);
        for (;;) {
            if (searchRound(h)) {
                Bound = int(path.size());
                return path;
            }
            if (stopped) return std::nullopt;
            Bound = next;
            limit = next;
        }
    }
    bool stopped = false;
    int Bound = 0;
    std::int64_t Nodes() const { return nodes; }

private:
    // One round up to limit, the start's bound being h.
    bool searchRound(int h) {
        next = std::numeric_limits<int>::max();
        gaps.clear();
        path.clear();
        ++round;
        frontier = 0;
        foundAt = -1;
        mine = split ? split->claim.fetch_add(1, std::memory_order_relaxed) : -1;
        stopped = overtaken = false;
        return h <= limit && dfs(0, h, 0);
    }

    // The tree is cut deep enough to give each thread many subtrees of a
    // round (some hold a thousand times the nodes of others), and no deeper,
    // since the levels above the cut are walked by every thread and miss
    // the table of positions met: on the four hardest of 200 boards, eight
    // threads took 2.6 s in all cut six moves deep, 2.7 s at seven, 3.0 s at
    // five, 3.3 s at four and eight.
    static constexpr int kSplitDepth = 6;

    std::optional<std::vector<int>> runSplit(int h) {
        std::vector<std::unique_ptr<PdbIda>> crew;
        for (int t = 0; t < threads; ++t)
            crew.push_back(std::make_unique<PdbIda>(w, set, budget, cancel, 1));
        std::int64_t spent = 0;
        for (;;) {
            PdbSplit shared;
            // Shallow rounds are over before a split would pay.
            const bool alone = limit < kSplitDepth + 4;
            shared.depth = kSplitDepth;
            shared.budget = budget - spent;
            shared.cancel = cancel;
            for (auto& c : crew) {
                c->split = alone ? nullptr : &shared;
                c->limit = limit;
                c->budget = budget - spent;
                c->nodes = 0;
            }
            std::vector<char> found(crew.size(), 0);
            {
                std::vector<std::jthread> team;
                for (std::size_t t = 1; !alone && t < crew.size(); ++t)
                    team.emplace_back([&, t] { found[t] = crew[t]->searchRound(h); });
                found[0] = crew[0]->searchRound(h);
            }
            int next = std::numeric_limits<int>::max();
            std::size_t first = crew.size();
            bool halted = false;
            for (std::size_t t = 0; t < crew.size(); ++t) {
                const PdbIda& c = *crew[t];
                spent += c.nodes;
                if (found[t]) {
                    if (first == crew.size() || c.foundAt < crew[first]->foundAt) first = t;
                } else if (c.stopped && !c.overtaken) {
                    halted = true;
                }
                next = std::min(next, c.next);
            }
            nodes = spent;
            if (first < crew.size()) {
                path = crew[first]->path;
                Bound = int(path.size());
                return path;
            }
            if (halted || spent > budget) {
                stopped = true;
                return std::nullopt;
            }
            Bound = next;
            limit = next;
        }
    }

    // In a split round: the search is at the cut; false when the subtree
    // there is another thread's, or found empty.
    bool takeSubtree(int g, int h, std::uint32_t steps) {
        const int item = frontier++;
        if (item != mine) return false;
        if (split->best.load(std::memory_order_relaxed) < 2 * item + 1) {
            overtaken = stopped = true;
            return false;
        }
        if (expand(g, h, steps)) {
            foundAt = 2 * item + 1;
            int best = split->best.load(std::memory_order_relaxed);
            while (foundAt < best && !split->best.compare_exchange_weak(best, foundAt))
                ;
            return true;
        }
        mine = split->claim.fetch_add(1, std::memory_order_relaxed);
        return false;
    }

    // Every so often: the budget, the cancel flag, and in a split round a
    // solution in an earlier subtree.
    bool halt() {
        if (!split) return nodes > budget || Stop(cancel);
        if (split->nodes.fetch_add(4096, std::memory_order_relaxed) + 4096 > split->budget ||
            Stop(cancel))
            return true;
        if (split->best.load(std::memory_order_relaxed) < 2 * mine + 1) {
            overtaken = true;
            return true;
        }
        return false;
    }

    int value(const PdbGroup& group) const {
        std::array<int, kMaxGroup> at{};
        for (int j = 0; j < group.size; ++j)
            at[std::size_t(j)] = group.map[pos[std::size_t(group.chips[std::size_t(j)])]];
        return group.table->dist[group.table->Rank(at.data())];
    }
    int heuristic() const {
        int h = 0;
        for (int s : sums)
            h = std::max(h, s);
        return h;
    }

    // steps: the last moves as WalkPruning numbers them.
    bool dfs(int g, int h, std::uint32_t steps) {
        if (h == 0) {
            foundAt = 2 * frontier;
            return true;
        }
        if (split && g == split->depth) return takeSubtree(g, h, steps);
        return expand(g, h, steps);
    }

    bool expand(int g, int, std::uint32_t steps) {
        // Met before in this round at no greater depth: all that lies
        // beyond has been searched with at least as many moves to spare.
        // (Of the shortest solutions the first in the order searched is
        // never cut off here: a way met earlier at its depth would make an
        // earlier shortest solution.)
        // Near the threshold what lies beyond is too little to be worth
        // the look-up.
        // Above a split's cut, every thread must see the whole tree.
        if (limit - g >= kSeenSpare && (!split || g > split->depth)) {
            const std::uint64_t mixed = key * kMix;
            std::uint64_t& seen = table[std::size_t(mixed >> (64 - kSeenBits))];
            const std::uint64_t rest = mixed & kRestMask;
            const std::uint64_t stamp = std::uint64_t(round) << kRoundShift;
            if ((seen & ~kDepthMask) == (rest | stamp) &&
                int((seen & kDepthMask) >> kDepthShift) <= g)
                return false;
            seen = rest | stamp | std::uint64_t(g) << kDepthShift;
        }
        if ((++nodes & 4095) == 0 && halt()) {
            stopped = true;
            return false;
        }
        const int gap = w.gap;
        gaps.push_back(gap);
        const int length = std::min(g + 1, WalkPruning::kLength);
        const int first = gaps[gaps.size() - std::size_t(length)];
        const std::uint32_t kept = (1u << (3 * (length - 1))) - 1;
        const std::size_t parts = hs.partitions.size();
        std::array<int, 8> before{};
        const auto& around = nb[std::size_t(gap)];
        for (std::size_t i = 0; i < around.size(); ++i) {
            const std::uint32_t walk = (steps & kept) << 3 | std::uint32_t(i);
            if (walks.Pruned(length, WalkPruning::Code(first, walk, length))) continue;
            const int q = around[i];
            const int chip = w.b[std::size_t(q)];
            const std::uint64_t change = keyPart(chip, q) ^ keyPart(chip, gap) ^
                                         keyPart(w.gapChip, q) ^ keyPart(w.gapChip, gap);
            key ^= change;
            // The table's slot is fetched while the bounds are looked up.
            __builtin_prefetch(&table[std::size_t((key * kMix) >> (64 - kSeenBits))]);
            w.move(q);
            pos[std::size_t(chip)] = gap;
            // The partitions one by one, stopping at the first that puts
            // the move past the threshold.
            int hc = 0;
            std::size_t done = 0;
            while (done < parts) {
                const PdbPartition& part = hs.partitions[done];
                const int G = part.groupOf[std::size_t(chip)];
                int& v = values[done][std::size_t(G)];
                before[done] = v;
                v = value(part.groups[std::size_t(G)]);
                sums[done] += v - before[done];
                hc = std::max(hc, sums[done]);
                ++done;
                if (g + 1 + hc > limit) break;
            }
            bool found = false;
            if (g + 1 + hc > limit) {
                next = std::min(next, g + 1 + hc);
            } else {
                path.push_back(q);
                found = dfs(g + 1, hc, walk);
                if (!found) path.pop_back();
            }
            if (found) return true;
            for (std::size_t p = 0; p < done; ++p) {
                const int G = hs.partitions[p].groupOf[std::size_t(chip)];
                int& v = values[p][std::size_t(G)];
                sums[p] += before[p] - v;
                v = before[p];
            }
            w.move(gap);
            pos[std::size_t(chip)] = q;
            key ^= change;
            if (stopped) break;
        }
        gaps.pop_back();
        return false;
    }

    // The arrangement's key: the chips themselves, four bits each (the
    // tables serve 4x4 alone), so that no two positions share one.
    static std::uint64_t keyPart(int chip, int cell) { return std::uint64_t(chip) << (4 * cell); }
    // The table of positions met: one word each, where the position is
    // known again from its key times an odd number (a one-to-one map), the
    // high bits giving the slot and the rest kept, with the round (which
    // saves clearing the table between rounds) and the depth. 4 MB: larger
    // tables met more positions again but cost more than they saved.
    static constexpr std::uint64_t kMix = 0x9E3779B97F4A7C15u;
    static constexpr int kSeenBits = 19;
    static constexpr int kDepthShift = 64 - kSeenBits;
    static constexpr int kRoundShift = kDepthShift + 7;
    static constexpr std::uint64_t kRestMask = (std::uint64_t(1) << kDepthShift) - 1;
    static constexpr std::uint64_t kDepthMask = (std::uint64_t(127) << kDepthShift);
    static constexpr int kSeenSpare = 2;
    std::vector<std::uint64_t> table = std::vector<std::uint64_t>(std::size_t(1) << kSeenBits);
    std::uint64_t key = 0;
    int round = 0;

    Work w;
    const std::vector<std::vector<int>>& nb;
    const WalkPruning& walks;
    const PdbHeuristic& hs;
    std::vector<int> gaps; // where the gap was before each move
    std::int64_t budget;
    std::int64_t nodes = 0;
    const std::atomic<bool>* cancel;
    std::vector<int> pos;
    std::vector<std::vector<int>> values;
    std::vector<int> sums;
    std::vector<int> path;
    int limit = 0;
    int next = 0;
    const PdbSet& set;
    int threads = 1;
    PdbSplit* split = nullptr;
    int frontier = 0; // subtrees met at the cut so far this round
    int mine = -1;    // the subtree this thread is to search next
    int foundAt = -1; // as PdbSplit::best counts
    bool overtaken = false;
};

// Rows or columns first, in turn or nearest first: whichever is shortest.
// Neither choice wins everywhere. With the 4x4 tables (four) the chips are
// put home one by one only until a 4x4 block is left, and that block is
// solved shortest, as a board of its own, when the search proves it within
// finishNodes; else that way goes on to the 2x2 block.
std::vector<int> SolveConstructive(const Work& w, const std::atomic<bool>* cancel,
                                   const PdbSet* four, std::int64_t finishNodes) {
    std::vector<int> best;
    const bool tables = four && w.cols >= 4 && w.rows >= 4;
    for (int way = 0; way < 4; ++way) {
        std::vector<int> moves;
        bool finished = false;
        if (tables) {
            Constructive peel(w);
            moves = peel.run(way & 1, way & 2, cancel, 4);
            if (Stop(cancel)) return {};
            // The block as a 4x4 board: cell i is block[i], and so is the
            // home of chip i.
            const std::vector<int>& block = peel.Block();
            std::vector<int> index(std::size_t(w.n), -1);
            for (std::size_t i = 0; i < block.size(); ++i)
                index[std::size_t(block[i])] = int(i);
            ChipArrangement small{.Cols = 4, .Rows = 4, .Level2 = true, .GapChip = 0, .ChipAt = {}};
            small.GapChip = index[std::size_t(w.gapChip)] + 1;
            for (int cell : block)
                small.ChipAt.push_back(index[std::size_t(peel.Board().b[std::size_t(cell)])] + 1);
            PdbIda ida(Work(small), *four, finishNodes, cancel);
            if (const auto rest = ida.run()) {
                for (int q : *rest)
                    moves.push_back(block[std::size_t(q)]);
                finished = true;
            }
            if (Stop(cancel)) return {};
        }
        if (!finished) moves = Constructive(w).run(way & 1, way & 2, cancel);
        if (Stop(cancel)) return {};
        if (way == 0 || moves.size() < best.size()) best = std::move(moves);
    }
    return best;
}

} // namespace

struct ChipSolver::Tables {
    // 3x3: distance home of every arrangement, by the gap chip's home class.
    std::array<std::vector<std::uint8_t>, 3> distance;
    // 4x4: the pattern databases, made (and partly built) by Prepare.
    std::unique_ptr<PdbSet> four;
};

namespace {
constexpr unsigned kReady3x3 = 1, kReady4x4 = 2;
// Past this many threads a 4x4 search gains little and takes the machine.
constexpr int kMostThreads = 8;
} // namespace

// ChipArrangement ---------------------------------------------------------

ChipArrangement ChipArrangement::FromBoard(const ChipBoard& board) {
    ChipArrangement a;
    a.Cols = board.GridCols;
    a.Rows = board.GridRows;
    a.Level2 = board.Level2;
    a.GapChip = board.GapChip;
    if (!board.Playing()) return a;
    const int n = board.Count();
    a.ChipAt.assign(std::size_t(n), 0);
    for (int k = 1; k <= n; ++k) {
        const int L = board.Chips[std::size_t(k)].Location;
        if (L >= 1 && L <= n) a.ChipAt[std::size_t(L - 1)] = k;
    }
    return a;
}

bool ChipArrangement::Valid() const {
    if (Cols < ChipBoard::MinGrid || Cols > ChipBoard::MaxGrid || Rows < ChipBoard::MinGrid ||
        Rows > ChipBoard::MaxGrid)
        return false;
    const int n = Count();
    if (int(ChipAt.size()) != n || GapChip < 1 || GapChip > n) return false;
    std::vector<char> seen(std::size_t(n + 1), 0);
    for (int k : ChipAt) {
        if (k < 1 || k > n || seen[std::size_t(k)]) return false;
        seen[std::size_t(k)] = 1;
    }
    return true;
}

int ChipArrangement::GapLocation() const {
    const auto at = std::find(ChipAt.begin(), ChipAt.end(), GapChip);
    return at == ChipAt.end() ? 0 : int(at - ChipAt.begin()) + 1;
}

bool ChipArrangement::Solved() const {
    for (std::size_t i = 0; i < ChipAt.size(); ++i)
        if (ChipAt[i] != int(i) + 1) return false;
    return true;
}

bool ChipArrangement::CanMove(int L) const {
    const int G = GapLocation();
    if (G == 0 || L < 1 || L > Count() || L == G) return false;
    return !Level2 || Chebyshev(L - 1, G - 1, Cols) == 1;
}

void ChipArrangement::Move(int L) {
    const int G = GapLocation();
    ChipAt[std::size_t(G - 1)] = ChipAt[std::size_t(L - 1)];
    ChipAt[std::size_t(L - 1)] = GapChip;
}

// ChipSolver --------------------------------------------------------------

ChipSolver::ChipSolver() : tables(std::make_unique<Tables>()) {}
ChipSolver::ChipSolver(Limits limits) : limits(limits), tables(std::make_unique<Tables>()) {}
ChipSolver::~ChipSolver() = default;

std::size_t ChipSolver::TableBytes() {
    return TableBytes(3, 3) + TableBytes(4, 4);
}

std::size_t ChipSolver::TableBytes(int cols, int rows) {
    if (cols == 3 && rows == 3) return kHomes.size() * std::size_t(kStates);
    if (cols < 4 || rows < 4) return 0;
    static const std::size_t bytes = PdbSet(4, 4).Bytes();
    return bytes;
}

bool ChipSolver::Prepared() const {
    return ready.load(std::memory_order_acquire) == (kReady3x3 | kReady4x4);
}

bool ChipSolver::Prepared(int cols, int rows) const {
    const unsigned bits = ready.load(std::memory_order_acquire);
    if (cols == 3 && rows == 3) return bits & kReady3x3;
    // Larger grids end in a 4x4 block solved with the 4x4 tables.
    if (cols >= 4 && rows >= 4) return bits & kReady4x4;
    return true;
}

bool ChipSolver::Prepare(const std::atomic<bool>* cancel) {
    return Prepare(3, 3, cancel) && Prepare(4, 4, cancel);
}

bool ChipSolver::Prepare(int cols, int rows, const std::atomic<bool>* cancel) {
    if (Prepared(cols, rows)) return true;
    std::lock_guard lock(prepareMutex);
    if (Prepared(cols, rows)) return true;
    if (cols == 3 && rows == 3) return prepare3x3(cancel);
    return prepare4x4(cancel);
}

bool ChipSolver::prepare4x4(const std::atomic<bool>* cancel) {
    if (!tables->four) tables->four = std::make_unique<PdbSet>(4, 4);
    if (!tables->four->Build(cancel)) return false;
    ready.fetch_or(kReady4x4, std::memory_order_release);
    return true;
}

bool ChipSolver::prepare3x3(const std::atomic<bool>* cancel) {
    std::array<std::vector<std::uint8_t>, 3> built;
    const auto nb = KingNeighbours(3, 3);
    // Breadth first from the picture, one table for each home class of the
    // gap chip. The queue holds arrangements packed four bits a chip.
    std::vector<std::uint64_t> queue(static_cast<std::size_t>(kStates));
    for (std::size_t h = 0; h < kHomes.size(); ++h) {
        const int gapChip = kHomes[h];
        auto& dist = built[h];
        dist.assign(std::size_t(kStates), 0xFF);
        std::uint64_t solved = 0;
        for (int p = 0; p < kCells; ++p)
            solved |= std::uint64_t(p) << (4 * p);
        dist[0] = 0; // the identity ranks 0
        queue[0] = solved;
        std::size_t head = 0, tail = 1;
        std::array<int, kCells> s{};
        while (head < tail) {
            if ((head & 4095) == 0 && Stop(cancel)) return false;
            const std::uint64_t packed = queue[head++];
            int gap = 0;
            for (int p = 0; p < kCells; ++p) {
                s[std::size_t(p)] = int((packed >> (4 * p)) & 15);
                if (s[std::size_t(p)] == gapChip) gap = p;
            }
            const std::uint8_t d = dist[std::size_t(Rank9(s))];
            for (int q : nb[std::size_t(gap)]) {
                std::swap(s[std::size_t(gap)], s[std::size_t(q)]);
                const int r = Rank9(s);
                if (dist[std::size_t(r)] == 0xFF) {
                    dist[std::size_t(r)] = std::uint8_t(d + 1);
                    std::uint64_t next = packed;
                    next &= ~((std::uint64_t(15) << (4 * gap)) | (std::uint64_t(15) << (4 * q)));
                    next |= std::uint64_t(s[std::size_t(gap)]) << (4 * gap);
                    next |= std::uint64_t(s[std::size_t(q)]) << (4 * q);
                    queue[tail++] = next;
                }
                std::swap(s[std::size_t(gap)], s[std::size_t(q)]);
            }
        }
    }
    tables->distance = std::move(built);
    ready.fetch_or(kReady3x3, std::memory_order_release);
    return true;
}

ChipSolution ChipSolver::Solve(const ChipArrangement& arrangement,
                               const std::atomic<bool>* cancel) const {
    return solve(arrangement, cancel, false);
}

ChipSolution ChipSolver::solve(const ChipArrangement& arrangement, const std::atomic<bool>* cancel,
                               bool proofOnly) const {
    ChipSolution solution;
    if (!arrangement.Valid() || arrangement.Solved()) {
        solution.Optimal = arrangement.Valid();
        return solution;
    }
    const Work work(arrangement);
    // What the searches proved no way can be shorter than.
    int bound = 0;
    auto finish = [&](const std::vector<int>& moves, bool optimal) {
        solution.Moves.reserve(moves.size());
        for (int q : moves)
            solution.Moves.push_back(q + 1);
        solution.Optimal = optimal;
        solution.Bound = optimal ? int(moves.size()) : bound;
        return solution;
    };
    if (!arrangement.Level2) return finish(SolveLevel1(work), true);

    if (work.cols == 3 && work.rows == 3 && Prepared(3, 3)) {
        // Turn the board so that the gap chip's home is one of the three the
        // tables hold, walk downhill there, and turn the moves back.
        static const auto symmetries = Symmetries();
        std::size_t h = 0, sym = 0;
        for (; sym < symmetries.size(); ++sym) {
            const int home = symmetries[sym][std::size_t(work.gapChip)];
            const auto at = std::find(kHomes.begin(), kHomes.end(), home);
            if (at != kHomes.end()) {
                h = std::size_t(at - kHomes.begin());
                break;
            }
        }
        const auto& t = symmetries[sym];
        std::array<int, kCells> back{};
        std::array<int, kCells> s{};
        for (int p = 0; p < kCells; ++p) {
            back[std::size_t(t[std::size_t(p)])] = p;
            s[std::size_t(t[std::size_t(p)])] = t[std::size_t(work.b[std::size_t(p)])];
        }
        const int gapChip = kHomes[h];
        const auto& dist = tables->distance[h];
        static const auto nb = KingNeighbours(3, 3);
        int gap = int(std::find(s.begin(), s.end(), gapChip) - s.begin());
        int d = dist[std::size_t(Rank9(s))];
        std::vector<int> moves;
        while (d > 0) {
            for (int q : nb[std::size_t(gap)]) {
                std::swap(s[std::size_t(gap)], s[std::size_t(q)]);
                if (dist[std::size_t(Rank9(s))] == d - 1) {
                    moves.push_back(back[std::size_t(q)]);
                    gap = q;
                    --d;
                    break;
                }
                std::swap(s[std::size_t(gap)], s[std::size_t(q)]);
            }
        }
        return finish(moves, true);
    }

    if (work.cols == 4 && work.rows == 4 && Prepared(4, 4)) {
        const int threads =
            limits.Threads > 0
                ? limits.Threads
                : std::clamp(int(std::thread::hardware_concurrency()), 1, kMostThreads);
        PdbIda ida(work, *tables->four, limits.TableNodes, cancel, threads);
        if (auto best = ida.run()) return finish(*best, true);
        if (ida.stopped && Stop(cancel)) {
            solution.Cancelled = true;
            return solution;
        }
        bound = ida.Bound;
    }

    bool cancelled = false;
    if (auto best = IdaSolve(work, proofOnly ? limits.PlanNodes : limits.SearchNodes, cancel,
                             cancelled, bound))
        return finish(*best, true);
    if (cancelled) {
        solution.Cancelled = true;
        return solution;
    }
    if (proofOnly) return solution;
    const std::vector<int> moves = SolveConstructive(
        work, cancel, Prepared(4, 4) ? tables->four.get() : nullptr, limits.FinishNodes);
    if (Stop(cancel)) {
        solution.Cancelled = true;
        return solution;
    }
    return finish(moves, false);
}

std::optional<ChipPress> ChipSolver::NextMove(const ChipArrangement& arrangement, ChipPlan& plan,
                                              const std::atomic<bool>* cancel) const {
    if (!arrangement.Valid() || arrangement.Solved()) return std::nullopt;
    // Where the board stands on the plan being followed, if it does.
    std::optional<std::size_t> onPlan;
    std::vector<int> planned;
    ChipArrangement s = plan.Start;
    if (s.Cols == arrangement.Cols && s.Rows == arrangement.Rows &&
        s.Level2 == arrangement.Level2 && s.GapChip == arrangement.GapChip &&
        s.ChipAt.size() == arrangement.ChipAt.size()) {
        for (std::size_t i = 0; i < plan.Moves.size(); ++i) {
            if (s == arrangement) {
                onPlan = i;
                planned.assign(plan.Moves.begin() + std::ptrdiff_t(i), plan.Moves.end());
                break;
            }
            s.Move(plan.Moves[i]);
        }
    }
    // What is left of a shortest way is a shortest way.
    if (onPlan && plan.Optimal) return ChipPress{ChipPress::Move, planned.front()};
    // On the plan, only a proven shortest way can beat what is left of it;
    // a fresh solution replaces the plan only when it is shorter, so every
    // hint shortens the way still to go.
    ChipSolution fresh = solve(arrangement, cancel, onPlan.has_value());
    if (fresh.Cancelled) return std::nullopt;
    if (!onPlan || (fresh.Optimal && fresh.Moves.size() < planned.size())) {
        planned = fresh.Moves;
        plan = ChipPlan{arrangement, planned, fresh.Optimal};
    } else if (fresh.Optimal) {
        // As short as the plan: what is left of the plan is shortest too.
        plan.Optimal = true;
        plan.Start = arrangement;
        plan.Moves = planned;
    }
    if (planned.empty()) return std::nullopt;
    return ChipPress{ChipPress::Move, planned.front()};
}

std::optional<ChipPress> ChipSolver::NextMove(const ChipArrangement& arrangement,
                                              const std::atomic<bool>* cancel) {
    ChipPlan mine;
    {
        std::lock_guard lock(planMutex);
        mine = plan;
    }
    auto press = NextMove(arrangement, mine, cancel);
    std::lock_guard lock(planMutex);
    plan = std::move(mine);
    return press;
}
