#include "fix/fix.h"

#include "app/browser_texts.h"
#include "rules/rules_reading.h"
#include "text/text.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

namespace {

using Lines = std::vector<std::string_view>;

const size_t CONTEXT = 3;

// Each line with its LF; the last one may lack it.
Lines split_lines(std::string_view text)
{
    Lines lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        lines.push_back(text.substr(start, end - start));
        start = end;
    }
    return lines;
}

// The lines of a and b, each by a number the same for equal lines.
using Ids = std::vector<unsigned>;

// The lines of a and b that are not in a longest common subsequence, by
// Myers' O(ND) difference in linear space: the point where the searches
// from both ends meet splits the problem in two. Past `too_expensive`
// steps of a search, it splits where either search got furthest instead,
// as GNU diff does: the diff is then no longer the shortest, but its cost
// stays bounded by the size of the files times that number.
struct Comparison {
    const Ids &a, &b;
    std::vector<char> &gone, &come;  // a's lines removed, b's lines added
    long too_expensive;
    std::vector<long> forward, backward;
};

struct Point {
    long x, y;
};

// Where the search got furthest: the forward diagonal with the greatest
// x + y, or the backward one with the least, whichever went further, both
// kept inside the box. Never a corner: from there the halves would not
// shrink, and the middle is then replaced whole.
Point furthest_point(const std::vector<long> &fd, const std::vector<long> &bd, long offset, long n, long m,
                     long fmin, long fmax, long bmin, long bmax)
{
    long fbest = -1, fx = 0;
    for (long k = fmax; k >= fmin; k -= 2) {
        long x = std::min(fd[static_cast<size_t>(k + offset)], n), y = x - k;
        if (y > m)
            x = m + k, y = m;
        if (x + y > fbest)
            fbest = x + y, fx = x;
    }
    long bbest = n + m + 1, bx = 0;
    for (long k = bmax; k >= bmin; k -= 2) {
        long x = std::max(bd[static_cast<size_t>(k + offset)], 0L), y = x - k;
        if (y < 0)
            x = k, y = 0;
        if (x + y < bbest)
            bbest = x + y, bx = x;
    }
    Point p = (n + m) - bbest < fbest ? Point{fx, fbest - fx} : Point{bx, bbest - bx};
    if ((p.x == 0 && p.y == 0) || (p.x == n && p.y == m))
        p = {n, 0};
    return p;
}

// Where the forward and the backward search of the shortest edit script
// meet, both kept inside the box: diagonal k is x - y, from -m to n. The
// searches set every diagonal they read first, so the stores are only
// grown, never cleared.
Point middle_point(Comparison *c, long alo, long ahi, long blo, long bhi)
{
    const long n = ahi - alo, m = bhi - blo, delta = n - m;
    const long offset = m + 1;  // diagonal k is stored at k + offset
    std::vector<long> &fd = c->forward, &bd = c->backward;
    if (fd.size() < static_cast<size_t>(n + m + 3)) {
        fd.resize(static_cast<size_t>(n + m + 3));
        bd.resize(static_cast<size_t>(n + m + 3));
    }
    auto f = [&](long k) -> long & { return fd[static_cast<size_t>(k + offset)]; };
    auto b = [&](long k) -> long & { return bd[static_cast<size_t>(k + offset)]; };
    const unsigned *as = c->a.data() + alo, *bs = c->b.data() + blo;
    const bool odd = delta % 2 != 0;
    long fmin = 0, fmax = 0, bmin = delta, bmax = delta;
    f(0) = 0;
    b(delta) = n;
    for (long cost = 1;; cost++) {
        if (fmin > -m)
            f(--fmin - 1) = -1;
        else
            ++fmin;
        if (fmax < n)
            f(++fmax + 1) = -1;
        else
            --fmax;
        for (long k = fmax; k >= fmin; k -= 2) {
            long x = f(k - 1) >= f(k + 1) ? f(k - 1) + 1 : f(k + 1);
            long y = x - k;
            while (x < n && y < m && as[x] == bs[y])
                x++, y++;
            f(k) = x;
            if (odd && bmin <= k && k <= bmax && b(k) <= x)
                return {x, y};
        }
        if (bmin > -m)
            b(--bmin - 1) = n + m + 1;
        else
            ++bmin;
        if (bmax < n)
            b(++bmax + 1) = n + m + 1;
        else
            --bmax;
        for (long k = bmax; k >= bmin; k -= 2) {
            long x = b(k - 1) < b(k + 1) ? b(k - 1) : b(k + 1) - 1;
            long y = x - k;
            while (x > 0 && y > 0 && as[x - 1] == bs[y - 1])
                x--, y--;
            b(k) = x;
            if (!odd && fmin <= k && k <= fmax && x <= f(k))
                return {x, y};
        }
        if (cost >= c->too_expensive)
            return furthest_point(fd, bd, offset, n, m, fmin, fmax, bmin, bmax);
    }
}

void compare(Comparison *c, long alo, long ahi, long blo, long bhi)
{
    while (alo < ahi && blo < bhi && c->a[static_cast<size_t>(alo)] == c->b[static_cast<size_t>(blo)])
        alo++, blo++;
    while (alo < ahi && blo < bhi && c->a[static_cast<size_t>(ahi - 1)] == c->b[static_cast<size_t>(bhi - 1)])
        ahi--, bhi--;
    if (alo == ahi || blo == bhi) {
        std::fill(c->gone.begin() + alo, c->gone.begin() + ahi, 1);
        std::fill(c->come.begin() + blo, c->come.begin() + bhi, 1);
        return;
    }
    Point p = middle_point(c, alo, ahi, blo, bhi);
    compare(c, alo, alo + p.x, blo, blo + p.y);
    compare(c, alo + p.x, ahi, blo + p.y, bhi);
}

// GNU diff's bound: about the square root of the diagonals, at least 256
// steps, so that a diff of a few hundred changes is still the shortest.
long too_expensive(size_t diagonals)
{
    long bound = 1;
    for (; diagonals != 0; diagonals >>= 2)
        bound <<= 1;
    return std::max(bound, 256L);
}

// The lines outside a longest common subsequence. Past the equal lines
// at both ends, a line that the other file does not hold is changed
// before the comparison, which then matches among the others: that is
// how diff chooses among the shortest scripts.
void changed_lines(const Lines &a, const Lines &b, std::vector<char> *gone, std::vector<char> *come)
{
    size_t first = 0, end_a = a.size(), end_b = b.size();
    while (first < end_a && first < end_b && a[first] == b[first])
        first++;
    while (end_a > first && end_b > first && a[end_a - 1] == b[end_b - 1])
        end_a--, end_b--;
    std::unordered_map<std::string_view, size_t> in_a, in_b;
    // The equal lines at the ends count as far as a context reaches.
    size_t from = first > CONTEXT ? first - CONTEXT : 0;
    size_t to_a = std::min(a.size(), end_a + CONTEXT), to_b = std::min(b.size(), end_b + CONTEXT);
    for (size_t i = from; i < to_a; i++)
        in_a[a[i]]++;
    for (size_t j = from; j < to_b; j++)
        in_b[b[j]]++;
    // The lines kept for the comparison, as numbers, and where each stands.
    std::unordered_map<std::string_view, unsigned> ids;
    auto id = [&](std::string_view line) { return ids.emplace(line, static_cast<unsigned>(ids.size())).first->second; };
    Ids ka, kb;
    std::vector<size_t> at_a, at_b;
    for (size_t i = first; i < end_a; i++) {
        if (in_b.count(a[i]) == 0) {
            (*gone)[i] = 1;
            continue;
        }
        ka.push_back(id(a[i]));
        at_a.push_back(i);
    }
    for (size_t j = first; j < end_b; j++) {
        if (in_a.count(b[j]) == 0) {
            (*come)[j] = 1;
            continue;
        }
        kb.push_back(id(b[j]));
        at_b.push_back(j);
    }
    std::vector<char> kept_gone(ka.size()), kept_come(kb.size());
    Comparison c{ka, kb, kept_gone, kept_come, too_expensive(ka.size() + kb.size() + 3), {}, {}};
    compare(&c, 0, static_cast<long>(ka.size()), 0, static_cast<long>(kb.size()));
    for (size_t i = 0; i < ka.size(); i++)
        (*gone)[at_a[i]] = kept_gone[i];
    for (size_t j = 0; j < kb.size(); j++)
        (*come)[at_b[j]] = kept_come[j];
}

// The runs of changed lines of x moved, among equal lines, where diff
// puts them: each first joined with every run it can reach up or down,
// then as far down as it goes, or back to the last place where it meets
// a run of the other file, so that the two are one change.
void shift_runs(const Lines &x, std::vector<char> *changed, const std::vector<char> &other)
{
    std::vector<char> &c = *changed;
    // The other file's unchanged lines, and whether changed lines stand
    // before its u-th (the end counting as one).
    std::vector<size_t> kept;
    for (size_t j = 0; j < other.size(); j++)
        if (!other[j])
            kept.push_back(j);
    kept.push_back(other.size());
    auto meets_other = [&](size_t u) { return (u == 0 ? 0 : kept[u - 1] + 1) < kept[u]; };

    const size_t n = x.size();
    size_t i = 0, u = 0;  // u: x's unchanged lines before i
    for (;;) {
        while (i < n && !c[i])
            i++, u++;
        if (i == n)
            return;
        size_t s = i, e = i;
        while (e < n && c[e])
            e++;
        size_t length = 0, met = 0;
        do {
            length = e - s;
            while (s > 0 && x[s - 1] == x[e - 1]) {
                c[--s] = 1, c[--e] = 0, u--;
                while (s > 0 && c[s - 1])
                    s--;
            }
            met = meets_other(u) ? e : 0;
            while (e < n && x[s] == x[e]) {
                c[s++] = 0, c[e++] = 1, u++;
                while (e < n && c[e])
                    e++;
                if (meets_other(u))
                    met = e;
            }
        } while (length != e - s);
        while (met > 0 && e > met)
            c[--s] = 1, c[--e] = 0, u--;
        i = e;
    }
}

struct Op {
    char kind;  // ' ', '-' or '+'
    std::string_view line;
    long old_line, new_line;  // both counted from 0, before this op
};

std::string range(long start, long count)
{
    // An empty range is named by the line before it.
    long first = count == 0 ? start : start + 1;
    return std::to_string(first) + (count == 1 ? "" : "," + std::to_string(count));
}

// Shown, a line keeps a CR only right before its LF, where it moves the
// cursor to a line it then leaves: any other CR (and every other control)
// is escaped, so that no line of the card can write over another.
void write_line(const Op &op, bool shown_lines, std::string *out)
{
    std::string_view line = op.line;
    bool ends = !line.empty() && line.back() == '\n';
    std::string_view body = ends ? line.substr(0, line.size() - 1) : line;
    std::string_view cr = shown_lines && ends && !body.empty() && body.back() == '\r' ? "\r" : "";
    if (shown_lines)
        body.remove_suffix(cr.size());
    *out += op.kind;
    *out += shown_lines ? shown(std::string(body)) : std::string(body);
    *out += cr;
    *out += ends ? "\n" : "\n\\ No newline at end of file\n";
}

void write_hunk(const std::vector<Op> &ops, size_t from, size_t to, bool shown_lines, std::string *out)
{
    long old_count = 0, new_count = 0;
    for (size_t i = from; i < to; i++) {
        old_count += ops[i].kind != '+';
        new_count += ops[i].kind != '-';
    }
    *out += "@@ -" + range(ops[from].old_line, old_count) + " +" + range(ops[from].new_line, new_count) + " @@\n";
    for (size_t i = from; i < to; i++)
        write_line(ops[i], shown_lines, out);
}

}  // namespace

void write_unified_diff(std::string_view old_text, std::string_view new_text, const DiffLabels &labels,
                        const DiffOut &put)
{
    Lines a = split_lines(old_text), b = split_lines(new_text);
    std::vector<char> gone(a.size()), come(b.size());
    changed_lines(a, b, &gone, &come);
    shift_runs(a, &gone, come);
    shift_runs(b, &come, gone);

    std::vector<Op> ops;
    long i = 0, j = 0;
    while (i < static_cast<long>(a.size()) || j < static_cast<long>(b.size())) {
        if (i < static_cast<long>(a.size()) && gone[i]) {
            ops.push_back({'-', a[i], i, j});
            i++;
        } else if (j < static_cast<long>(b.size()) && come[j]) {
            ops.push_back({'+', b[j], i, j});
            j++;
        } else {
            ops.push_back({' ', a[i], i, j});
            i++, j++;
        }
    }

    // Each hunk goes out as it is made.
    bool first = true;
    std::string out;
    size_t k = 0;
    while (k < ops.size()) {
        if (ops[k].kind == ' ') {
            k++;
            continue;
        }
        // A hunk: its changes, joined while no more than two contexts of
        // equal lines part them, with a context around.
        size_t from = k >= CONTEXT ? k - CONTEXT : 0;
        size_t last = k;
        for (size_t e = k; e < ops.size(); e++) {
            if (ops[e].kind != ' ')
                last = e;
            else if (e - last > 2 * CONTEXT)
                break;
        }
        size_t to = std::min(ops.size(), last + 1 + CONTEXT);
        out.clear();
        if (first)
            out = "--- " + labels.old_name + "\n+++ " + labels.new_name + "\n";
        first = false;
        write_hunk(ops, from, to, labels.shown_lines, &out);
        put(out);
        k = to;
    }
}

std::string unified_diff(const std::string &old_text, const std::string &new_text, const DiffLabels &labels)
{
    std::string out;
    write_unified_diff(old_text, new_text, labels, [&](const std::string &part) { out += part; });
    return out;
}

// UTF-16 is compared as the text it holds, which is what the fix keeps.
// Every line is shown as names are: the card's bytes go to its owner's
// terminal, and a control in them must not clear or retitle it.
void write_rules_diff(const std::string &old_bytes, const std::string &new_bytes, const std::string *utf16_text,
                      const DiffOut &put)
{
    if (utf16_text != nullptr) {
        // Marks in it are as invisible as the UTF-16 was.
        std::string_view text = std::string_view(*utf16_text).substr(leading_marks(*utf16_text));
        write_unified_diff(text, new_bytes,
                           {std::string(RULES_FILE) + " (UTF-16, decoded)", RULES_FILE, true}, put);
        return;
    }
    write_unified_diff(old_bytes, new_bytes, {RULES_FILE, RULES_FILE, true}, put);
}

std::string rules_diff(const std::string &old_bytes, const std::string &new_bytes)
{
    DecodedRules decoded = decode_rules_bytes(old_bytes);
    bool utf16 = !decoded.utf16.empty() && decoded.not_sure.empty();
    std::string out;
    write_rules_diff(old_bytes, new_bytes, utf16 ? &decoded.text : nullptr,
                     [&](const std::string &part) { out += part; });
    return out;
}
