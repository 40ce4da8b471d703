# CHANGELOG.md, as Keep a Changelog writes it, in Debian's changelog
# format: the released versions only, newest first, each dated at
# midnight UTC of its day. The newest must be the project's version.
#   awk -v version=0.9.0 -v maintainer="Name <address>" -f debian-changelog.awk CHANGELOG.md
# With -v check=1 instead of a maintainer it only checks: what it
# prints is then no changelog.
# The markdown is made plain: no backticks or bold, links as their text.

function fail(why) {
    print "CHANGELOG.md:" NR ": " why > "/dev/stderr"
    failed = 1
    exit 1
}

function plain(text,    link) {
    gsub(/`/, "", text)
    gsub(/\*\*/, "", text)
    while (match(text, /\[[^]]*\]\([^)]*\)/)) {
        link = substr(text, RSTART + 1, RLENGTH - 1)
        sub(/\]\(.*$/, "", link)
        text = substr(text, 1, RSTART - 1) link substr(text, RSTART + RLENGTH)
    }
    return text
}

# Prints text in lines of at most 78 characters (a longer word stands
# alone), the first after `first`, the others after `rest`.
function wrap(first, rest, text,    n, w, i, line, empty) {
    n = split(plain(text), w, /[ \t]+/)
    line = first
    empty = 1
    for (i = 1; i <= n; i++) {
        if (w[i] == "")
            continue
        if (!empty && length(line) + 1 + length(w[i]) > 78) {
            print line
            line = rest w[i]
        } else {
            line = line (empty ? "" : " ") w[i]
        }
        empty = 0
    }
    if (!empty)
        print line
}

# A blank line between the parts of an entry.
function part() {
    if (printed)
        print ""
    printed = 1
}

function flush() {
    if (item != "") {
        wrap("  * ", "    ", item)
        printed = 1
    }
    else if (para != "") {
        part()
        wrap("  ", "  ", para)
    }
    item = para = ""
}

# "Sat, 19 Dec 2026 00:00:00 +0000" for 2026-12-19.
function rfc2822(date,    p, y, m, d, dow) {
    split(date, p, "-")
    y = p[1] + 0
    m = p[2] + 0
    d = p[3] + 0
    # Sakamoto's day of the week, 0 for Sunday.
    y -= m < 3
    dow = (y + int(y / 4) - int(y / 100) + int(y / 400) + SHIFT[m] + d) % 7
    return DAYS[dow + 1] ", " sprintf("%02d", d) " " MONTHS[m] " " p[1] " 00:00:00 +0000"
}

function close_entry() {
    if (!in_entry)
        return
    flush()
    print ""
    print " -- " maintainer "  " rfc2822(entry_date)
    in_entry = 0
}

BEGIN {
    split("0 3 2 5 0 3 5 1 4 6 2 4", SHIFT, " ")
    split("Sun Mon Tue Wed Thu Fri Sat", DAYS, " ")
    split("Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec", MONTHS, " ")
    if (version == "" || (maintainer == "" && !check)) {
        print "debian-changelog.awk: give -v version=... and -v maintainer=... or -v check=1" > "/dev/stderr"
        failed = 1
        exit 1
    }
}

/^## \[/ {
    close_entry()
    if ($0 ~ /^## \[Unreleased\]/) {
        skipping = 1
        next
    }
    if ($0 !~ /^## \[[0-9]+\.[0-9]+\.[0-9]+[^]]*\] - [0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]$/)
        fail("a version's heading is \"## [X.Y.Z] - YYYY-MM-DD\", not \"" $0 "\"")
    v = $2
    gsub(/[][]/, "", v)
    if (entries == 0 && v != version)
        fail("the newest version is " v ", but the project's (CMakeLists.txt) is " version)
    if (entries > 0)
        print ""
    print "tavro (" v ") unstable; urgency=medium"
    print ""
    entries++
    entry_date = $4
    in_entry = 1
    skipping = 0
    printed = 0
    next
}

skipping || !in_entry { next }
# Link definitions for the headings.
/^\[[^]]*\]: / { next }

/^### / {
    flush()
    part()
    print "  " substr($0, 5) ":"
    next
}
/^- / {
    flush()
    item = substr($0, 3)
    next
}
/^[ \t]*$/ {
    flush()
    next
}
/^  / && item != "" {
    item = item " " $0
    next
}
{
    para = para " " $0
}

END {
    if (failed)
        exit 1
    close_entry()
    if (entries == 0) {
        print "CHANGELOG.md has no released version" > "/dev/stderr"
        exit 1
    }
}
