#include "picture/chipsolver.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <limits>
#include <map>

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

std::optional<std::vector<int>> IdaSolve(const Work& start, std::int64_t budget,
                                         const std::atomic<bool>* cancel, bool& cancelled) {
    Ida ida(start, budget, cancel);
    auto result = ida.run();
    cancelled = !result && Stop(cancel);
    return result;
}

// The order in which chips are put home for good: whole rows are peeled off
// the rectangle that still holds the gap chip's home, away from that home,
// until two rows are left, then whole columns of those two rows, until the
// 2x2 block round the home is all that remains (or columns first, then
// rows). While a row is filled there are always two more rows beside it,
// and a column has a free column beside it: every cell of the line being
// filled keeps two free neighbours beyond it, so the free cells stay
// connected for the gap however the chip on its way lies, in whatever order
// the line is filled.
std::vector<std::vector<int>> FillOrder(int cols, int rows, int home, bool columnsFirst,
                                        std::vector<int>& block) {
    int top = 0, bottom = rows - 1, left = 0, right = cols - 1;
    const int hr = home / cols, hc = home % cols;
    std::vector<std::vector<int>> order;
    auto peelRows = [&] {
        while (bottom - top + 1 > 2) {
            const int r = hr > top ? top++ : bottom--;
            order.emplace_back();
            for (int c = left; c <= right; ++c)
                order.back().push_back(r * cols + c);
        }
    };
    auto peelColumns = [&] {
        while (right - left + 1 > 2) {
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
    block = {top * cols + left, top * cols + right, bottom * cols + left, bottom * cols + right};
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

    std::vector<int> run(bool columnsFirst, bool nearestFirst, const std::atomic<bool>* cancel) {
        std::vector<int> block;
        for (const auto& line : FillOrder(w.cols, w.rows, w.gapChip, columnsFirst, block)) {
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
        finishBlock(block);
        return moves;
    }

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
};

// Rows or columns first, in turn or nearest first: whichever is shortest.
// Neither choice wins everywhere.
std::vector<int> SolveConstructive(const Work& w, const std::atomic<bool>* cancel) {
    std::vector<int> best;
    for (int way = 0; way < 4; ++way) {
        std::vector<int> moves = Constructive(w).run(way & 1, way & 2, cancel);
        if (Stop(cancel)) return {};
        if (way == 0 || moves.size() < best.size()) best = std::move(moves);
    }
    return best;
}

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

} // namespace

struct ChipSolver::Tables {
    // Distance home of every arrangement, by the gap chip's home class.
    std::array<std::vector<std::uint8_t>, 3> distance;
};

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

ChipSolver::ChipSolver() = default;
ChipSolver::ChipSolver(Limits limits) : limits(limits) {}
ChipSolver::~ChipSolver() = default;

std::size_t ChipSolver::TableBytes() {
    return kHomes.size() * std::size_t(kStates);
}

bool ChipSolver::Prepared() const {
    return ready.load(std::memory_order_acquire);
}

bool ChipSolver::Prepare(const std::atomic<bool>* cancel) {
    std::lock_guard lock(prepareMutex);
    if (ready.load(std::memory_order_acquire)) return true;
    auto built = std::make_unique<Tables>();
    const auto nb = KingNeighbours(3, 3);
    // Breadth first from the picture, one table for each home class of the
    // gap chip. The queue holds arrangements packed four bits a chip.
    std::vector<std::uint64_t> queue(static_cast<std::size_t>(kStates));
    for (std::size_t h = 0; h < kHomes.size(); ++h) {
        const int gapChip = kHomes[h];
        auto& dist = built->distance[h];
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
    tables = std::move(built);
    ready.store(true, std::memory_order_release);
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
    auto finish = [&](const std::vector<int>& moves, bool optimal) {
        solution.Moves.reserve(moves.size());
        for (int q : moves)
            solution.Moves.push_back(q + 1);
        solution.Optimal = optimal;
        return solution;
    };
    if (!arrangement.Level2) return finish(SolveLevel1(work), true);

    if (work.cols == 3 && work.rows == 3 && Prepared()) {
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

    bool cancelled = false;
    if (auto best =
            IdaSolve(work, proofOnly ? limits.PlanNodes : limits.SearchNodes, cancel, cancelled))
        return finish(*best, true);
    if (cancelled) {
        solution.Cancelled = true;
        return solution;
    }
    if (proofOnly) return solution;
    const std::vector<int> moves = SolveConstructive(work, cancel);
    if (Stop(cancel)) {
        solution.Cancelled = true;
        return solution;
    }
    return finish(moves, false);
}

std::optional<ChipPress> ChipSolver::NextMove(const ChipArrangement& arrangement,
                                              const std::atomic<bool>* cancel) const {
    if (!arrangement.Valid() || arrangement.Solved()) return std::nullopt;
    // Where the board stands on the plan being followed, if it does.
    std::optional<std::size_t> onPlan;
    std::vector<int> planned;
    {
        std::lock_guard lock(planMutex);
        ChipArrangement s = planStart;
        if (s.Cols == arrangement.Cols && s.Rows == arrangement.Rows &&
            s.Level2 == arrangement.Level2 && s.GapChip == arrangement.GapChip) {
            for (std::size_t i = 0; i < planMoves.size(); ++i) {
                if (s == arrangement) {
                    onPlan = i;
                    planned.assign(planMoves.begin() + std::ptrdiff_t(i), planMoves.end());
                    break;
                }
                s.Move(planMoves[i]);
            }
        }
    }
    // On the plan, only a proven shortest way can beat what is left of it;
    // a fresh solution replaces the plan only when it is shorter, so every
    // hint shortens the way still to go.
    ChipSolution fresh = solve(arrangement, cancel, onPlan.has_value());
    if (fresh.Cancelled) return std::nullopt;
    if (!onPlan || (fresh.Optimal && fresh.Moves.size() < planned.size())) {
        planned = fresh.Moves;
        std::lock_guard lock(planMutex);
        planStart = arrangement;
        planMoves = planned;
    }
    if (planned.empty()) return std::nullopt;
    return ChipPress{ChipPress::Move, planned.front()};
}
