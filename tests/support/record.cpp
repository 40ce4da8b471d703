/*
 * Sorts the recorder's lines into a Record by their prefix; lines with no known prefix, such as
 * argc=, are skipped.
 */
#include "record.h"

#include <fstream>

bool Record::has_env(const std::string &name, std::string *value) const
{
    for (const std::string &e : env) {
        // Comparing the "=" too keeps HOME from matching HOMEDIR=x.
        if (e.compare(0, name.size() + 1, name + "=") == 0) {
            if (value != nullptr)
                *value = e.substr(name.size() + 1);
            return true;
        }
    }
    return false;
}

bool read_record(const std::string &path, Record *record)
{
    std::ifstream in(path);
    if (!in)
        return false;
    *record = Record();
    std::string line;
    while (std::getline(in, line)) {
        // The first "]=" closes the index, so an argument containing "]=" stays whole.
        if (line.rfind("argv[", 0) == 0)
            record->argv.push_back(line.substr(line.find("]=") + 2));
        else if (line.rfind("cwd=", 0) == 0)
            record->cwd = line.substr(4);
        else if (line.rfind("env=", 0) == 0)
            record->env.push_back(line.substr(4));
    }
    return true;
}

std::string recorder_path()
{
    return TAVRO_RECORDER_PATH;
}
