#include "word/wordsolver.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <system_error>
#include <thread>

namespace {

constexpr int Cells = 16;
constexpr int MaxClasses = 15;
// The largest pattern a group may span: six different tiles. Each table
// entry is a byte, and the breadth-first build keeps a byte per entry and
// gap region (two regions an entry on average), so a group costs at most
// 5.8 MB of table and some 12 MB more while it is built.
constexpr double MaxGroupSpace = 16.0 * 15 * 14 * 13 * 12 * 11;
constexpr std::uint8_t Unseen = 0xFF;

struct BinomialTable {
    std::uint32_t v[Cells + 1][Cells + 1] = {};
    constexpr BinomialTable() {
        for (int n = 0; n <= Cells; ++n) {
            v[n][0] = 1;
            for (int k = 1; k <= n; ++k)
                v[n][k] = v[n - 1][k - 1] + (k <= n - 1 ? v[n - 1][k] : 0);
        }
    }
};
constexpr BinomialTable Binomial;

struct NeighbourTable {
    std::uint16_t mask[Cells] = {};
    std::int8_t list[Cells][5] = {};
    constexpr NeighbourTable() {
        for (int c = 0; c < Cells; ++c) {
            int n = 0;
            const int r = c / 4, col = c % 4;
            if (r > 0) list[c][n++] = std::int8_t(c - 4);
            if (col > 0) list[c][n++] = std::int8_t(c - 1);
            if (col < 3) list[c][n++] = std::int8_t(c + 1);
            if (r < 3) list[c][n++] = std::int8_t(c + 4);
            list[c][n] = -1;
            for (int i = 0; i < n; ++i)
                mask[c] |= std::uint16_t(1u << list[c][i]);
        }
    }
};
constexpr NeighbourTable Neighbours;

// Set bits of a cell mask, by table: the portable build has no popcount
// instruction, and the library's fallback is far slower than a lookup.
struct BitCountTable {
    std::uint8_t v[256] = {};
    constexpr BitCountTable() {
        for (int i = 1; i < 256; ++i)
            v[i] = std::uint8_t(v[i >> 1] + (i & 1));
    }
};
constexpr BitCountTable BitCounts;

inline int Count(std::uint32_t mask) {
    return BitCounts.v[mask & 0xFF] + BitCounts.v[(mask >> 8) & 0xFF];
}

constexpr int Transposed(int cell) {
    return (cell % 4) * 4 + cell / 4;
}

constexpr std::uint16_t Bit(int cell) {
    return std::uint16_t(1u << cell);
}

// The cells of `free` the gap can reach from `seed` without moving a tile of
// the pattern: one step at a time in all four directions, bit-parallel.
inline std::uint16_t Flood(std::uint32_t seed, std::uint32_t free) {
    std::uint32_t r = seed, prev;
    do {
        prev = r;
        r |= ((r << 1) & 0xEEEEu) | ((r >> 1) & 0x7777u) | (r << 4) | (r >> 4);
        r &= free;
    } while (r != prev);
    return std::uint16_t(r);
}

// For every set of free cells, the smallest cell of each cell's region
// (four bits per cell): where a step leaves the gap, found by one lookup.
// Made once and never freed: the builders read it to their last step, and
// a program ended by exit() (Qt's answer to an X server that went away)
// destroys its statics while they still run (tst_exitduringhint).
const std::vector<std::uint64_t>& RegionLabels() {
    static const std::vector<std::uint64_t>* const labels = new std::vector<std::uint64_t>([] {
        std::vector<std::uint64_t> out(1u << Cells);
        for (std::uint32_t free = 0; free < (1u << Cells); ++free) {
            std::uint64_t label = 0;
            for (std::uint32_t rest = free; rest;) {
                const std::uint32_t region = Flood(rest & (0u - rest), free);
                const std::uint64_t rep = unsigned(std::countr_zero(rest));
                for (std::uint32_t r = region; r; r &= r - 1)
                    label |= rep << (4 * std::countr_zero(r));
                rest &= ~region;
            }
            out[free] = label;
        }
        return out;
    }());
    return *labels;
}

} // namespace

// One pattern: a set of whole classes. Its entries are numbered by where
// the classes stand, each class's cells taken as a set (so equal tiles are
// one entry), chosen class after class among the cells still free.
struct Group {
    std::vector<int> classes;
    std::vector<int> sizes;
    std::vector<std::uint32_t> radix;
    std::size_t space = 1;
    std::vector<std::uint8_t> table;

    // `maskOf(slot)`: the cells of the group's slot-th class.
    template <typename MaskOf> std::uint32_t Rank(MaskOf maskOf) const {
        std::uint32_t rank = 0;
        std::uint32_t used = 0;
        const int n = int(classes.size());
        for (int s = 0; s < n; ++s) {
            const std::uint32_t m = maskOf(s);
            std::uint32_t sub;
            if (sizes[s] == 1) {
                const int c = std::countr_zero(m);
                sub = std::uint32_t(c - Count(used & ((1u << c) - 1)));
            } else {
                sub = 0;
                int i = 1;
                for (std::uint32_t rest = m; rest; rest &= rest - 1, ++i) {
                    const int c = std::countr_zero(rest);
                    sub += Binomial.v[c - Count(used & ((1u << c) - 1))][i];
                }
            }
            rank = rank * radix[s] + sub;
            used |= m;
        }
        return rank;
    }
};

struct WordSolver::Tables {
    SlidePosition goal{};
    int gap = 0;
    int classCount = 0;
    // External class number (0..127) to the solver's own, -1 for none.
    std::array<std::int8_t, 128> internal{};
    std::array<std::uint16_t, MaxClasses> goalMask{};
    std::array<std::int8_t, MaxClasses> classSize{};
    std::vector<Group> groups;
    std::array<std::int8_t, MaxClasses> groupOf{};
    // A second bound, the larger of the two counting. A position's tiles of
    // class c on cell p are read as tiles of class secondClass[c] on cell
    // secondCell[p] and looked up in the second partition.
    // When the goal read across its main diagonal is the goal again with
    // its classes renamed, a position's mirror image is as far from the
    // goal as the position itself: the second bound is the mirror image
    // looked up in the same tables. Otherwise, when the tables are small
    // (letters repeat), a second partition from the template read across
    // its diagonal.
    bool second = false;
    bool secondShares = false;
    std::vector<Group> altGroups;
    std::array<std::int8_t, MaxClasses> altGroupOf{};
    std::array<std::int8_t, MaxClasses> secondClass{};
    std::array<std::int8_t, Cells> secondCell{};

    const std::vector<Group>& SecondGroups() const { return secondShares ? groups : altGroups; }
    const std::array<std::int8_t, MaxClasses>& SecondGroupOf() const {
        return secondShares ? groupOf : altGroupOf;
    }
};

namespace {

using Tables = WordSolver::Tables;

// Reads a position into the solver's classes: false when it is not one
// position with one gap, or when its tiles are not the goal's.
bool Internalize(const Tables& t, const SlidePosition& p, std::array<std::int8_t, Cells>& out) {
    int gaps = 0;
    std::array<int, MaxClasses> count{};
    for (int c = 0; c < Cells; ++c) {
        const int v = p[c];
        if (v == -1) {
            ++gaps;
            out[c] = -1;
            continue;
        }
        if (v < 0 || t.internal[v] < 0) return false;
        out[c] = t.internal[v];
        ++count[out[c]];
    }
    if (gaps != 1) return false;
    for (int k = 0; k < t.classCount; ++k)
        if (count[k] != t.classSize[k]) return false;
    return true;
}

double Space(const std::vector<int>& classes, const std::array<std::int8_t, MaxClasses>& size) {
    double s = 1;
    int n = Cells;
    for (int c : classes) {
        s *= Binomial.v[n][size[c]];
        n -= size[c];
    }
    return s;
}

// Splits the classes into patterns. The tiles are first laid out in a
// 6-6-3 template around the goal's gap, drawn for the gap in the top left
// corner and mirrored to the gap's quarter of the board (fewest nodes of
// the layouts tried on Korf's instances):
//
//     . A B B
//     A A B B
//     A A B B
//     A C C C
//
// A gap elsewhere in its quarter leaves the corner cell to the gap cell's
// group. A class goes where most of its cells are; a group grown past the
// size a table may have hands on the classes it holds least of, to the
// group they fit best in.
std::vector<std::vector<int>> ChooseGroups(const Tables& t, bool transposed) {
    static constexpr char Template[] = ".ABBAABBAABBACCC";
    auto corner = [&](int c) {
        const int row = t.gap / 4 >= 2 ? 3 - c / 4 : c / 4;
        const int col = t.gap % 4 >= 2 ? 3 - c % 4 : c % 4;
        return transposed ? col * 4 + row : row * 4 + col;
    };
    std::array<std::uint16_t, 3> area{};
    for (int c = 0; c < Cells; ++c) {
        if (c == t.gap) continue;
        const char g = Template[corner(c)] == '.' ? Template[corner(t.gap)] : Template[corner(c)];
        area[g - 'A'] |= Bit(c);
    }
    const int n = t.classCount;
    std::vector<int> order(n);
    for (int k = 0; k < n; ++k)
        order[k] = k;
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return t.classSize[a] > t.classSize[b]; });
    auto votes = [&](int cls, int g) {
        return g < 3 ? std::popcount(unsigned(t.goalMask[cls] & area[g])) : 0;
    };
    std::vector<std::vector<int>> groups(3);
    for (int cls : order) {
        int best = 0;
        for (int g = 1; g < 3; ++g) {
            const int dv = votes(cls, g) - votes(cls, best);
            if (dv > 0 ||
                (dv == 0 && Space(groups[g], t.classSize) < Space(groups[best], t.classSize)))
                best = g;
        }
        groups[best].push_back(cls);
    }
    for (bool moved = true; moved;) {
        moved = false;
        for (int g = 0; g < int(groups.size()) && !moved; ++g) {
            if (Space(groups[g], t.classSize) <= MaxGroupSpace) continue;
            // The class this group holds the smallest share of.
            auto& from = groups[g];
            auto leaving = std::min_element(from.begin(), from.end(), [&](int a, int b) {
                return votes(a, g) * t.classSize[b] < votes(b, g) * t.classSize[a];
            });
            const int cls = *leaving;
            from.erase(leaving);
            int target = -1;
            for (int h = 0; h < int(groups.size()); ++h) {
                if (h == g) continue;
                auto grown = groups[h];
                grown.push_back(cls);
                if (Space(grown, t.classSize) > MaxGroupSpace) continue;
                if (target < 0 || votes(cls, h) > votes(cls, target) ||
                    (votes(cls, h) == votes(cls, target) &&
                     Space(groups[h], t.classSize) < Space(groups[target], t.classSize)))
                    target = h;
            }
            if (target < 0) {
                groups.emplace_back();
                target = int(groups.size()) - 1;
            }
            groups[target].push_back(cls);
            moved = true;
        }
    }
    std::erase_if(groups, [](const std::vector<int>& g) { return g.empty(); });
    return groups;
}

// Marks a state met while expanding the depth before `next`: its depth is
// `next` if it was unseen and is one of the three levels around it
// otherwise, so the least of the two is right either way; without a branch,
// which half the states at the widest levels would mispredict. One when
// the state is new.
inline std::size_t Reach(std::uint8_t& state, std::uint8_t next) {
    const std::size_t fresh = state == Unseen;
    state = std::min(state, next);
    return fresh;
}

// The fewest moves of the group's own tiles that bring each arrangement of
// them home, whatever the other tiles do: a breadth-first search from the
// goal over the group's cells and the region the gap can roam without
// moving a group tile (all gap cells in one region are one state).
//
// The search numbers its states its own way, not as the table does: by the
// set of cells the group covers (a combination), then the region the gap
// is in, then which class stands on each covered cell in cell order (an
// arrangement). The regions and the moves then belong to the combination
// alone and are worked out once for all its arrangements, and a move takes
// a whole block of states to one block of states (a slide along a row
// keeps the arrangement; a slide along a column past k covered cells
// shifts one class k places in it), so the search walks memory in blocks
// where a state-by-state numbering jumps over the whole table at every
// step. Each level is found by scanning for the states at the current
// depth: no queue. At the end each table entry takes the least depth over
// the gap's regions.
//
// `cancel` is the caller's; `abandon` is raised by Prepare when the other
// builder failed and this one's work is of no use.
bool Build(Group& group, const Tables& t, const std::atomic<bool>* cancel,
           const std::atomic<bool>& abandon) {
    auto stopped = [&] {
        return (cancel && cancel->load(std::memory_order_relaxed)) ||
               abandon.load(std::memory_order_relaxed);
    };
    const int slots = int(group.classes.size());
    int tiles = 0;
    for (int s = 0; s < slots; ++s)
        tiles += group.sizes[s];

    // Arrangements, each the slot of every covered cell's class, the
    // lowest cell in the highest four bits: numbered in increasing order,
    // so a number is found back by binary search.
    std::vector<std::uint64_t> arrangement;
    {
        std::vector<int> v;
        for (int s = 0; s < slots; ++s)
            v.insert(v.end(), group.sizes[s], s);
        do {
            std::uint64_t key = 0;
            for (int x : v)
                key = key << 4 | unsigned(x);
            arrangement.push_back(key);
        } while (std::next_permutation(v.begin(), v.end()));
    }
    const std::uint32_t arrangements = std::uint32_t(arrangement.size());
    auto slotAt = [&](std::uint64_t key, int i) {
        return int((key >> (4 * (tiles - 1 - i))) & 15);
    };
    // swapped[i * arrangements + a]: arrangement a with its i-th and
    // (i+1)-th classes exchanged.
    std::vector<std::uint32_t> swapped(std::size_t(std::max(tiles - 1, 0)) * arrangements);
    for (int i = 0; i + 1 < tiles; ++i) {
        if (stopped()) return false;
        const int hi = 4 * (tiles - 1 - i), lo = hi - 4;
        for (std::uint32_t a = 0; a < arrangements; ++a) {
            const std::uint64_t key = arrangement[a];
            const std::uint64_t x = (key >> hi ^ key >> lo) & 15;
            const std::uint64_t other = key ^ (x << hi) ^ (x << lo);
            swapped[std::size_t(i) * arrangements + a] =
                std::uint32_t(std::lower_bound(arrangement.begin(), arrangement.end(), other) -
                              arrangement.begin());
        }
    }

    // Combinations, in increasing order of their cell masks, and where each
    // one's block of states starts.
    const std::uint64_t* const labels = RegionLabels().data();
    auto labelOf = [&](std::uint32_t occ, int cell) {
        return int((labels[~occ & 0xFFFFu] >> (4 * cell)) & 15);
    };
    std::vector<std::uint16_t> combination;
    std::vector<std::uint16_t> indexOf(1u << Cells, 0);
    std::vector<std::uint16_t> regionReps;
    std::vector<std::uint32_t> blockOf;
    std::uint32_t blocks = 0;
    for (std::uint32_t occ = 0; occ < (1u << Cells); ++occ) {
        if (Count(occ) != tiles) continue;
        indexOf[occ] = std::uint16_t(combination.size());
        combination.push_back(std::uint16_t(occ));
        std::uint16_t reps = 0;
        for (int c = 0; c < Cells; ++c)
            if (!(occ & (1u << c)) && labelOf(occ, c) == c) reps |= Bit(c);
        regionReps.push_back(reps);
        blockOf.push_back(blocks);
        blocks += std::uint32_t(Count(reps));
    }
    // Every move of every combination, grouped by the region it starts
    // from: the block it leads to and the exchanges that turn a state's
    // arrangement into the one it reaches.
    struct Move {
        std::uint32_t target;
        std::int8_t firstSwap;
        std::int8_t swaps;
        std::int8_t direction;
        std::int8_t region;
    };
    std::vector<Move> moves;
    std::vector<std::uint32_t> movesOf{0};
    for (std::size_t k = 0; k < combination.size(); ++k) {
        const std::uint32_t occ = combination[k];
        const std::size_t first = moves.size();
        for (std::uint32_t rest = occ; rest; rest &= rest - 1) {
            const int from = std::countr_zero(rest);
            for (std::uint32_t to = Neighbours.mask[from] & ~occ; to; to &= to - 1) {
                const int dest = std::countr_zero(to);
                const int rep = labelOf(occ, dest);
                const std::uint32_t after = occ ^ (1u << from) ^ (1u << dest);
                const int k2 = indexOf[after];
                const int rep2 = labelOf(after, from);
                const int region2 = Count(regionReps[k2] & ((1u << rep2) - 1));
                const int at = Count(occ & ((1u << from) - 1));
                const int lo = std::min(from, dest), hi = std::max(from, dest);
                const int between = Count(occ & ((1u << hi) - 1) & ~((2u << lo) - 1));
                Move m;
                m.target = blockOf[k2] + std::uint32_t(region2);
                m.region = std::int8_t(Count(regionReps[k] & ((1u << rep) - 1)));
                m.swaps = std::int8_t(between);
                m.direction = std::int8_t(dest > from ? 1 : -1);
                m.firstSwap = std::int8_t(dest > from ? at : at - 1);
                moves.push_back(m);
            }
        }
        std::stable_sort(moves.begin() + std::ptrdiff_t(first), moves.end(),
                         [](const Move& a, const Move& b) { return a.region < b.region; });
        movesOf.push_back(std::uint32_t(moves.size()));
    }

    if (stopped()) return false;

    // The goal's state.
    std::uint32_t goalOcc = 0;
    std::uint64_t goalKey = 0;
    for (int c = 0; c < Cells; ++c) {
        for (int s = 0; s < slots; ++s) {
            if (t.goalMask[group.classes[s]] & Bit(c)) {
                goalOcc |= 1u << c;
                goalKey = goalKey << 4 | unsigned(s);
            }
        }
    }
    const int goalK = indexOf[goalOcc];
    const std::uint32_t goalArrangement = std::uint32_t(
        std::lower_bound(arrangement.begin(), arrangement.end(), goalKey) - arrangement.begin());
    const int goalRegion = Count(regionReps[goalK] & ((1u << labelOf(goalOcc, t.gap)) - 1));

    std::vector<std::uint8_t> depth(std::size_t(blocks) * arrangements, Unseen);
    depth[std::size_t(blockOf[goalK] + std::uint32_t(goalRegion)) * arrangements +
          goalArrangement] = 0;
    if (stopped()) return false;
    // A slide of a move's kind takes arrangement a to this one.
    auto moved = [&](const Move& m, std::uint32_t a) {
        for (int i = 0, j = m.firstSwap; i < m.swaps; ++i, j += m.direction)
            a = swapped[std::size_t(j) * arrangements + a];
        return a;
    };
    const std::size_t states = depth.size();
    std::size_t reached = 1, frontier = 1;
    std::vector<std::uint32_t> found(arrangements);
    for (int d = 0; frontier > 0; ++d) {
        const std::uint8_t next = std::uint8_t(d + 1);
        // Once fewer states are left to find than there are to expand,
        // each one left looks for a neighbour at this depth instead: it
        // stops at the first, where expanding tries every move of every
        // state (the graph is undirected: a slide is undone by sliding the
        // tile back).
        const bool pull = frontier > states - reached;
        const std::uint8_t wanted = pull ? Unseen : std::uint8_t(d);
        const std::uint64_t pattern = 0x0101010101010101ull * wanted;
        std::size_t grown = 0;
        for (std::size_t k = 0; k < combination.size(); ++k) {
            // A combination is microseconds of work (milliseconds at most,
            // for the largest blocks).
            if (stopped()) return false;
            const Move* move = moves.data() + movesOf[k];
            const Move* const movesEnd = moves.data() + movesOf[k + 1];
            const int regions = Count(regionReps[k]);
            for (int r = 0; r < regions; ++r) {
                std::uint8_t* const block =
                    depth.data() + std::size_t(blockOf[k] + std::uint32_t(r)) * arrangements;
                std::uint32_t n = 0;
                std::uint32_t a = 0;
                // Eight states at a time: a byte equal to the one wanted is
                // a zero byte of the word xor the wanted one.
                for (; a + 8 <= arrangements; a += 8) {
                    std::uint64_t w;
                    std::memcpy(&w, block + a, 8);
                    w ^= pattern;
                    if (((w - 0x0101010101010101ull) & ~w & 0x8080808080808080ull) == 0) continue;
                    // Taken without a branch: at the widest levels most
                    // words hold a few.
                    for (std::uint32_t b = a; b < a + 8; ++b) {
                        found[n] = b;
                        n += block[b] == wanted;
                    }
                }
                for (; a < arrangements; ++a)
                    if (block[a] == wanted) found[n++] = a;
                while (move < movesEnd && move->region < r)
                    ++move;
                const Move* last = move;
                while (last < movesEnd && last->region == r)
                    ++last;
                if (n == 0) continue;
                if (pull) {
                    for (std::uint32_t i = 0; i < n; ++i) {
                        const std::uint32_t h = found[i];
                        for (const Move* m = move; m < last; ++m) {
                            if (depth[std::size_t(m->target) * arrangements + moved(*m, h)] == d) {
                                block[h] = next;
                                ++grown;
                                break;
                            }
                        }
                    }
                    continue;
                }
                for (const Move* m = move; m < last; ++m) {
                    std::uint8_t* const to = depth.data() + std::size_t(m->target) * arrangements;
                    if (m->swaps == 0) {
                        for (std::uint32_t i = 0; i < n; ++i)
                            grown += Reach(to[found[i]], next);
                        continue;
                    }
                    for (std::uint32_t i = 0; i < n; ++i)
                        grown += Reach(to[moved(*m, found[i])], next);
                }
            }
        }
        reached += grown;
        frontier = grown;
    }

    // Into the table's numbering, the least depth over the regions. The
    // entry's number is a sum over the covered cells (Group::Rank): the
    // class on the i-th cell adds weight * C(cell - below, nth), where
    // below counts the cells before it held by classes ranked before its
    // own and nth tells which of its class's cells it is. Only the cell
    // comes from the combination; the rest is the arrangement's, worked
    // out for a cache line of arrangements at a time.
    group.table.assign(group.space, Unseen);
    std::array<std::uint32_t, MaxClasses> weightOf{};
    weightOf[slots - 1] = 1;
    for (int s = slots - 2; s >= 0; --s)
        weightOf[s] = weightOf[s + 1] * group.radix[s + 1];
    constexpr std::uint32_t Line = 64;
    struct Term {
        std::uint32_t weight;
        std::uint8_t below;
        std::uint8_t nth;
    };
    std::vector<Term> terms(std::size_t(Line) * tiles);
    std::array<int, Cells> cellAt{};
    for (std::uint32_t a0 = 0; a0 < arrangements; a0 += Line) {
        const std::uint32_t a1 = std::min(arrangements, a0 + Line);
        for (std::uint32_t a = a0; a < a1; ++a) {
            std::array<std::uint8_t, MaxClasses> seenOf{};
            const std::uint64_t key = arrangement[a];
            for (int i = 0; i < tiles; ++i) {
                const int s = slotAt(key, i);
                int below = 0;
                for (int j = 0; j < i; ++j)
                    below += slotAt(key, j) < s;
                terms[std::size_t(a - a0) * tiles + i] = {weightOf[s], std::uint8_t(below),
                                                          ++seenOf[s]};
            }
        }
        for (std::size_t k = 0; k < combination.size(); ++k) {
            if (stopped()) return false;
            int n = 0;
            for (std::uint32_t rest = combination[k]; rest; rest &= rest - 1)
                cellAt[n++] = std::countr_zero(rest);
            const int regions = Count(regionReps[k]);
            const std::uint8_t* const block = depth.data() + std::size_t(blockOf[k]) * arrangements;
            for (std::uint32_t a = a0; a < a1; ++a) {
                std::uint8_t least = block[a];
                for (int r = 1; r < regions; ++r)
                    least = std::min(least, block[std::size_t(r) * arrangements + a]);
                const Term* term = terms.data() + std::size_t(a - a0) * tiles;
                std::uint32_t rank = 0;
                for (int i = 0; i < tiles; ++i)
                    rank += term[i].weight * Binomial.v[cellAt[i] - term[i].below][term[i].nth];
                group.table[rank] = least;
            }
        }
    }
    return true;
}

// Iterative deepening A*: depth-first to a bound on moves made plus the
// pattern databases' sum, the bound raised to the smallest sum that went
// past it, until a position reading the goal is reached.
class Search {
public:
    Search(const Tables& t, const std::array<std::int8_t, Cells>& board,
           const std::atomic<bool>* cancel)
        : t_(t), board_(board), cancel_(cancel), second_(t.second), groups2_(t.SecondGroups()),
          groupOf2_(t.SecondGroupOf()) {
        for (std::size_t g = 0; g < t.groups.size(); ++g)
            table_[g] = t.groups[g].table.data();
        for (std::size_t g = 0; g < groups2_.size(); ++g)
            table2_[g] = groups2_[g].table.data();
        for (int c = 0; c < Cells; ++c) {
            if (board_[c] < 0) {
                gap_ = c;
                continue;
            }
            masks_[board_[c]] |= Bit(c);
            if (second_) masks2_[t.secondClass[board_[c]]] |= Bit(t.secondCell[c]);
        }
        for (std::size_t g = 0; g < t.groups.size(); ++g) {
            h_[g] = table_[g][RankOf(t.groups[g], masks_)];
            sum_ += h_[g];
        }
        if (second_) {
            for (std::size_t g = 0; g < groups2_.size(); ++g) {
                h2_[g] = table2_[g][RankOf(groups2_[g], masks2_)];
                sum2_ += h2_[g];
            }
        }
    }

    std::optional<std::vector<int>> Run() {
        if (sum_ == 0) return std::vector<int>{};
        for (bound_ = std::max(sum_, sum2_); bound_ < MaxDepth;) {
            const int next = Dfs(0, sum_, sum2_, -1);
            if (stopped_) return std::nullopt;
            if (next == Found) return std::vector<int>(path_.begin(), path_.begin() + length_);
            bound_ = next;
        }
        return std::nullopt;
    }

    std::uint64_t Nodes() const { return nodes_; }

private:
    static constexpr int Found = -1;
    static constexpr int MaxDepth = 120;
    using Masks = std::array<std::uint16_t, MaxClasses>;

    static int RankOf(const Group& group, const Masks& masks) {
        return int(group.Rank([&](int s) { return std::uint32_t(masks[group.classes[s]]); }));
    }

    int Dfs(int depth, int sum, int sum2, int cameFrom) {
        const int f = depth + std::max(sum, sum2);
        if (f > bound_) return f;
        if (sum == 0) {
            length_ = depth;
            return Found;
        }
        if ((++nodes_ & 0xFFF) == 0 && cancel_ && cancel_->load(std::memory_order_relaxed)) {
            stopped_ = true;
            return Found;
        }
        // Every child's entries are located and fetched before the first
        // child is searched: the tables are larger than the caches, and the
        // fetches overlap while the first subtree runs.
        const int gap = gap_;
        int children = 0;
        std::array<int, 4> cellOf, rankOf, rank2Of;
        for (const std::int8_t* n = Neighbours.list[gap]; *n >= 0; ++n) {
            const int cell = *n;
            if (cell == cameFrom) continue;
            const int cls = board_[cell];
            const int g = t_.groupOf[cls];
            masks_[cls] ^= Bit(cell) | Bit(gap);
            rankOf[children] = RankOf(t_.groups[g], masks_);
            masks_[cls] ^= Bit(cell) | Bit(gap);
            __builtin_prefetch(table_[g] + rankOf[children]);
            if (second_) {
                const int cls2 = t_.secondClass[cls];
                const int g2 = groupOf2_[cls2];
                const std::uint16_t step = Bit(t_.secondCell[cell]) | Bit(t_.secondCell[gap]);
                masks2_[cls2] ^= step;
                rank2Of[children] = RankOf(groups2_[g2], masks2_);
                masks2_[cls2] ^= step;
                __builtin_prefetch(table2_[g2] + rank2Of[children]);
            }
            cellOf[children++] = cell;
        }
        int least = MaxDepth + 1;
        for (int i = 0; i < children; ++i) {
            const int cell = cellOf[i];
            const int cls = board_[cell];
            const std::uint16_t step = Bit(cell) | Bit(gap);
            board_[gap] = std::int8_t(cls);
            board_[cell] = -1;
            gap_ = cell;
            masks_[cls] ^= step;
            const int g = t_.groupOf[cls];
            const int oldH = h_[g];
            h_[g] = table_[g][rankOf[i]];
            const int newSum = sum - oldH + h_[g];
            int newSum2 = sum2, g2 = 0, oldH2 = 0, cls2 = 0;
            std::uint16_t step2 = 0;
            if (second_) {
                cls2 = t_.secondClass[cls];
                step2 = Bit(t_.secondCell[cell]) | Bit(t_.secondCell[gap]);
                masks2_[cls2] ^= step2;
                g2 = groupOf2_[cls2];
                oldH2 = h2_[g2];
                h2_[g2] = table2_[g2][rank2Of[i]];
                newSum2 = sum2 - oldH2 + h2_[g2];
            }
            path_[depth] = cell;
            const int r = Dfs(depth + 1, newSum, newSum2, gap);
            if (second_) {
                h2_[g2] = std::uint8_t(oldH2);
                masks2_[cls2] ^= step2;
            }
            h_[g] = std::uint8_t(oldH);
            masks_[cls] ^= step;
            gap_ = gap;
            board_[cell] = std::int8_t(cls);
            board_[gap] = -1;
            if (r == Found) return Found;
            least = std::min(least, r);
        }
        return least;
    }

    const Tables& t_;
    std::array<std::int8_t, Cells> board_;
    const std::atomic<bool>* cancel_;
    const bool second_;
    const std::vector<Group>& groups2_;
    const std::array<std::int8_t, MaxClasses>& groupOf2_;
    Masks masks_{};
    Masks masks2_{};
    std::array<const std::uint8_t*, MaxClasses> table_{};
    std::array<const std::uint8_t*, MaxClasses> table2_{};
    std::array<std::uint8_t, MaxClasses> h_{};
    std::array<std::uint8_t, MaxClasses> h2_{};
    std::array<int, MaxDepth + 1> path_{};
    int gap_ = 0;
    int sum_ = 0;
    int sum2_ = 0;
    int bound_ = 0;
    int length_ = 0;
    std::uint64_t nodes_ = 0;
    bool stopped_ = false;
};

} // namespace

WordSolver::WordSolver() = default;
WordSolver::~WordSolver() = default;

bool WordSolver::Prepare(const SlidePosition& goal, const std::atomic<bool>* cancel) {
    tables_.reset();
    auto t = std::make_unique<Tables>();
    t->goal = goal;
    t->internal.fill(-1);
    int gaps = 0;
    for (int c = 0; c < Cells; ++c) {
        const int v = goal[c];
        if (v == -1) {
            ++gaps;
            t->gap = c;
            continue;
        }
        if (v < 0) return false;
        if (t->internal[v] < 0) t->internal[v] = std::int8_t(t->classCount++);
        const int k = t->internal[v];
        t->goalMask[k] |= Bit(c);
        ++t->classSize[k];
    }
    if (gaps != 1) return false;

    if (t->gap / 4 == t->gap % 4) {
        std::array<std::int8_t, MaxClasses> image;
        image.fill(-1);
        std::array<bool, MaxClasses> taken{};
        bool ok = true;
        for (int c = 0; c < Cells && ok; ++c) {
            if (c == t->gap) continue;
            const int from = t->internal[goal[Transposed(c)]];
            const int to = t->internal[goal[c]];
            if (image[from] < 0) {
                if (taken[to]) ok = false;
                image[from] = std::int8_t(to);
                taken[to] = true;
            } else if (image[from] != to) {
                ok = false;
            }
        }
        if (ok) {
            t->second = t->secondShares = true;
            t->secondClass = image;
            for (int c = 0; c < Cells; ++c)
                t->secondCell[c] = std::int8_t(Transposed(c));
        }
    }

    auto makeGroups = [&](const std::vector<std::vector<int>>& chosen,
                          std::array<std::int8_t, MaxClasses>& groupOf) {
        std::vector<Group> out;
        for (std::size_t g = 0; g < chosen.size(); ++g) {
            Group group;
            group.classes = chosen[g];
            int free = Cells;
            for (int cls : group.classes) {
                group.sizes.push_back(t->classSize[cls]);
                group.radix.push_back(Binomial.v[free][t->classSize[cls]]);
                group.space *= Binomial.v[free][t->classSize[cls]];
                free -= t->classSize[cls];
                groupOf[cls] = std::int8_t(g);
            }
            out.push_back(std::move(group));
        }
        return out;
    };
    const auto chosen = ChooseGroups(*t, false);
    t->groups = makeGroups(chosen, t->groupOf);
    std::size_t total = 0;
    for (const Group& g : t->groups)
        total += g.space;
    if (!t->second && total <= std::size_t(MaxGroupSpace)) {
        auto alternative = ChooseGroups(*t, true);
        auto sorted = [](std::vector<std::vector<int>> p) {
            for (auto& g : p)
                std::sort(g.begin(), g.end());
            std::sort(p.begin(), p.end());
            return p;
        };
        if (sorted(alternative) != sorted(chosen)) {
            t->altGroups = makeGroups(alternative, t->altGroupOf);
            t->second = true;
            for (int k = 0; k < MaxClasses; ++k)
                t->secondClass[k] = std::int8_t(k);
            for (int c = 0; c < Cells; ++c)
                t->secondCell[c] = std::int8_t(c);
        }
    }

    // Two threads, the tables shared out largest first to the one with
    // less to do: the machine has two cores and the tables share nothing.
    std::vector<Group*> work;
    for (Group& g : t->groups)
        work.push_back(&g);
    for (Group& g : t->altGroups)
        work.push_back(&g);
    std::sort(work.begin(), work.end(), [](Group* a, Group* b) { return a->space > b->space; });
    std::array<std::vector<Group*>, 2> share;
    std::array<std::size_t, 2> load{};
    for (Group* g : work) {
        const int side = load[0] <= load[1] ? 0 : 1;
        share[side].push_back(g);
        load[side] += g->space;
    }
    //
    // The machine may refuse either: with no thread to spare this thread
    // builds both shares itself; a build that runs out of memory stops the
    // other, and once both have stopped the failure goes on to the caller,
    // the tables freed, so that the next Prepare tries again
    // (tst_shortmemory, tst_threads_cgroup).
    std::atomic<bool> abandon = false;
    auto buildAll = [&](const std::vector<Group*>& list) {
        for (Group* g : list)
            if (!Build(*g, *t, cancel, abandon)) return false;
        return true;
    };
    bool helperBuilt = false;
    std::exception_ptr helperFailure;
    std::thread helper;
    try {
        helper = std::thread([&] {
            try {
                helperBuilt = buildAll(share[1]);
            } catch (...) {
                helperFailure = std::current_exception();
                abandon = true;
            }
        });
    } catch (const std::system_error&) {
        share[0].insert(share[0].end(), share[1].begin(), share[1].end());
        helperBuilt = true;
    }
    bool built = false;
    try {
        built = buildAll(share[0]);
    } catch (...) {
        abandon = true;
        if (helper.joinable()) helper.join();
        throw;
    }
    if (helper.joinable()) helper.join();
    if (helperFailure) std::rethrow_exception(helperFailure);
    if (!built || !helperBuilt) return false;
    tables_ = std::move(t);
    return true;
}

bool WordSolver::IsPreparedFor(const SlidePosition& goal) const {
    return tables_ && tables_->goal == goal;
}

std::size_t WordSolver::TableBytes() const {
    std::size_t bytes = 0;
    if (tables_) {
        for (const Group& g : tables_->groups)
            bytes += g.table.size();
        for (const Group& g : tables_->altGroups)
            bytes += g.table.size();
    }
    return bytes;
}

bool WordSolver::Reads(const SlidePosition& position, const SlidePosition& goal) {
    return position == goal;
}

bool WordSolver::Reachable(const SlidePosition& from, const SlidePosition& goal) {
    Tables t;
    t.internal.fill(-1);
    int gaps = 0;
    std::array<int, Cells> home{};
    for (int c = 0; c < Cells; ++c) {
        const int v = goal[c];
        if (v == -1) {
            ++gaps;
            t.gap = c;
            continue;
        }
        if (v < 0) return false;
        if (t.internal[v] < 0) t.internal[v] = std::int8_t(t.classCount++);
        ++t.classSize[t.internal[v]];
        home[t.internal[v]] = c;
    }
    std::array<std::int8_t, Cells> board{};
    if (gaps != 1 || !Internalize(t, from, board)) return false;
    if (t.classCount < Cells - 1) return true;
    // Fifteen different tiles: the gap counted as a sixteenth, a move swaps
    // two cells and moves the gap one step, so the permutation's parity and
    // the gap's distance from home keep the same parity.
    std::array<int, Cells> target{};
    int fromGap = 0;
    for (int c = 0; c < Cells; ++c) {
        if (board[c] < 0) {
            fromGap = c;
            target[c] = t.gap;
        } else {
            target[c] = home[board[c]];
        }
    }
    int transpositions = 0;
    std::array<bool, Cells> done{};
    for (int c = 0; c < Cells; ++c) {
        int length = 0;
        for (int i = c; !done[i]; i = target[i]) {
            done[i] = true;
            ++length;
        }
        if (length > 0) transpositions += length - 1;
    }
    const int distance = std::abs(fromGap / 4 - t.gap / 4) + std::abs(fromGap % 4 - t.gap % 4);
    return transpositions % 2 == distance % 2;
}

std::optional<std::vector<int>> WordSolver::Solve(const SlidePosition& from,
                                                  const std::atomic<bool>* cancel) const {
    if (!tables_) return std::nullopt;
    std::array<std::int8_t, Cells> board{};
    if (!Internalize(*tables_, from, board)) return std::nullopt;
    if (!Reachable(from, tables_->goal)) return std::nullopt;
    Search search(*tables_, board, cancel);
    auto moves = search.Run();
    lastNodes_.store(search.Nodes(), std::memory_order_relaxed);
    return moves;
}

std::optional<int> WordSolver::NextMove(const SlidePosition& from,
                                        const std::atomic<bool>* cancel) const {
    const auto moves = Solve(from, cancel);
    if (!moves || moves->empty()) return std::nullopt;
    return moves->front();
}
