# Makes the table of code points tavro-check prints as \u{XXXX}: Unicode's
# controls, format characters and separators (Cc, Cf, Zl, Zp, Zs), except
# the plain space. Input: UnicodeData.txt; output: C++ rows {first, last}.
BEGIN { FS = ";"; open = 0 }
function flush() { if (open) printf "    {0x%s, 0x%s},\n", first, last; open = 0 }
{
    cp = $1; cat = $3
    keep = (cat == "Cc" || cat == "Cf" || cat == "Zl" || cat == "Zp" || cat == "Zs") && cp != "0020"
    n = strtonum_hex(cp)
    if (keep && open && n == lastn + 1) { last = cp; lastn = n; next }
    if (keep) { flush(); first = cp; last = cp; lastn = n; open = 1; next }
}
END { flush() }
function strtonum_hex(h,   i, c, v) {
    v = 0
    for (i = 1; i <= length(h); i++) {
        c = index("0123456789ABCDEF", substr(h, i, 1)) - 1
        v = v * 16 + c
    }
    return v
}
