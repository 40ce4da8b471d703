#include "fix_rules.h"
#include "message_text.h"

#include <algorithm>
#include <string_view>

namespace {

using Lines = std::vector<std::string_view>;

const size_t CONTEXT = 3;

// Each line with its LF; the last one may lack it.
Lines split_lines(const std::string &text)
{
    Lines lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        lines.push_back(std::string_view(text).substr(start, end - start));
        start = end;
    }
    return lines;
}

// The lines of a and b that are not in a longest common subsequence, by
// Myers' O(ND) difference in linear space: the middle snake of the
// shortest edit script splits the problem in two.
struct Comparison {
    const Lines &a, &b;
    std::vector<char> &gone, &come;  // a's lines removed, b's lines added
    std::vector<long> forward, backward;
};

struct Snake {
    long x, y, u, v;  // from (x, y) to (u, v)
};

Snake middle_snake(Comparison *c, long alo, long ahi, long blo, long bhi)
{
    const long n = ahi - alo, m = bhi - blo, delta = n - m;
    const long offset = n + m + 1;
    std::vector<long> &vf = c->forward, &vb = c->backward;
    vf.assign(2 * offset + 1, 0);
    vb.assign(2 * offset + 1, 0);
    vf[offset + 1] = 0;
    vb[offset + delta - 1] = n;
    auto same = [&](long x, long y) { return c->a[alo + x] == c->b[blo + y]; };
    for (long d = 0; d <= (n + m + 1) / 2; d++) {
        for (long k = -d; k <= d; k += 2) {
            long x = (k == -d || (k != d && vf[offset + k - 1] < vf[offset + k + 1])) ? vf[offset + k + 1]
                                                                                    : vf[offset + k - 1] + 1;
            long y = x - k, x0 = x, y0 = y;
            while (x < n && y < m && same(x, y))
                x++, y++;
            vf[offset + k] = x;
            if (delta % 2 != 0 && k >= delta - (d - 1) && k <= delta + (d - 1) && x >= vb[offset + k])
                return {x0, y0, x, y};
        }
        for (long k = delta + d; k >= delta - d; k -= 2) {
            long x = (k == delta + d || (k != delta - d && vb[offset + k - 1] < vb[offset + k + 1] - 1))
                         ? vb[offset + k - 1]
                         : vb[offset + k + 1] - 1;
            long y = x - k, u = x, v = y;
            while (x > 0 && y > 0 && same(x - 1, y - 1))
                x--, y--;
            vb[offset + k] = x;
            if (delta % 2 == 0 && k >= -d && k <= d && x <= vf[offset + k])
                return {x, y, u, v};
        }
    }
    return {0, 0, 0, 0};  // not reached: the paths meet by d = (n + m + 1) / 2
}

void compare(Comparison *c, long alo, long ahi, long blo, long bhi)
{
    while (alo < ahi && blo < bhi && c->a[alo] == c->b[blo])
        alo++, blo++;
    while (alo < ahi && blo < bhi && c->a[ahi - 1] == c->b[bhi - 1])
        ahi--, bhi--;
    if (alo == ahi || blo == bhi) {
        std::fill(c->gone.begin() + alo, c->gone.begin() + ahi, 1);
        std::fill(c->come.begin() + blo, c->come.begin() + bhi, 1);
        return;
    }
    Snake s = middle_snake(c, alo, ahi, blo, bhi);
    compare(c, alo, alo + s.x, blo, blo + s.y);
    compare(c, alo + s.u, ahi, blo + s.v, bhi);
}

// A run of changed lines moved as far down as equal lines let it, so
// that runs join: among equal lines, the last ones count as changed.
void slide_down(const Lines &lines, std::vector<char> *changed)
{
    std::vector<char> &c = *changed;
    size_t i = 0;
    while (i < lines.size()) {
        if (!c[i]) {
            i++;
            continue;
        }
        size_t start = i;
        while (i < lines.size() && c[i])
            i++;
        while (i < lines.size() && !c[i] && lines[start] == lines[i]) {
            c[start++] = 0;
            c[i++] = 1;
            while (i < lines.size() && c[i])
                i++;
        }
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

void write_line(const Op &op, bool shown_lines, std::string *out)
{
    std::string_view line = op.line;
    bool ends = !line.empty() && line.back() == '\n';
    std::string_view body = ends ? line.substr(0, line.size() - 1) : line;
    std::string_view cr = shown_lines && !body.empty() && body.back() == '\r' ? "\r" : "";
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

std::string unified_diff(const std::string &old_text, const std::string &new_text, const DiffLabels &labels)
{
    Lines a = split_lines(old_text), b = split_lines(new_text);
    std::vector<char> gone(a.size()), come(b.size());
    Comparison c{a, b, gone, come, {}, {}};
    compare(&c, 0, static_cast<long>(a.size()), 0, static_cast<long>(b.size()));
    slide_down(a, &gone);
    slide_down(b, &come);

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
        if (out.empty())
            out = "--- " + labels.old_name + "\n+++ " + labels.new_name + "\n";
        write_hunk(ops, from, to, labels.shown_lines, &out);
        k = to;
    }
    return out;
}
