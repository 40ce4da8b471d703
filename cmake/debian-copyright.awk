# LICENSE in Debian's machine-readable copyright format, for
# /usr/share/doc/tavro-pc/copyright: its copyright line becomes the
# Copyright field, its paragraphs the licence text.
#   awk -f debian-copyright.awk LICENSE

NR == 1 { next }  # the licence's title
/^Copyright \(c\) / && holder == "" {
    holder = substr($0, length("Copyright (c) ") + 1)
    next
}
/^[ \t]*$/ {
    if (text != "")
        blank = 1
    next
}
{
    if (blank)
        text = text "\n ."
    blank = 0
    text = text "\n " $0
}

END {
    if (holder == "" || text == "") {
        print "LICENSE: no \"Copyright (c) \" line, or no licence text after it" > "/dev/stderr"
        exit 1
    }
    print "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"
    print "Upstream-Name: tavro"
    print "Comment: tavro-desktop opens the Bitstream Vera font, which comes from the"
    print " package ttf-bitstream-vera under its own licence; this package holds no"
    print " copy of it."
    print ""
    print "Files: *"
    print "Copyright: " holder
    print "License: Expat"
    print "Comment: The MIT licence, as the sources' LICENSE gives it (Debian names"
    print " this text Expat)."
    print ""
    print "License: Expat" text
}
