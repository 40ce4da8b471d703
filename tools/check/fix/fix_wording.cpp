#include "fix/fix_steps.h"

void tell(FixWork *work, bool mended, const char *kind, int line, const std::string &text)
{
    FixLine told;
    told.line = line;
    told.note.text = text;
    told.note.facts.kind = kind;
    told.note.facts.line = line;
    told.note.facts.fixable = mended;
    (mended ? work->changed : work->not_fixed).push_back(told);
}

void tell_first(FixWork *work, bool mended, const char *kind, int line, const std::string &text)
{
    tell(work, mended, kind, line, text);
    (mended ? work->changed : work->not_fixed).back().line = 0;
}

std::string left_as_it_is(const FixWork &work, const std::string &why, const char *it_is)
{
    std::string left = std::string(": left as ") + it_is;
    if (!work.left_whole.empty())
        return left + ", with the whole file: " + work.left_whole;
    return why.empty() ? left : left + ", since " + why;
}

const std::string &final_text(const FixWork &work, size_t position)
{
    auto respelt = work.respelt.find(position);
    return respelt != work.respelt.end() ? respelt->second : work.reading.tokens[position].text_after_fix();
}
