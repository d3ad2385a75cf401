#pragma once

#include <clocale>
#include <string>

/** The process's locale set to `name` for the object's lifetime, as most hosts set theirs. */
class ScopedLocale
{
public:
    explicit ScopedLocale (const char* name)
        : previous (std::setlocale (LC_ALL, nullptr))
        , isSet (std::setlocale (LC_ALL, name) != nullptr)
    {
    }

    ~ScopedLocale() { std::setlocale (LC_ALL, previous.c_str()); }

    ScopedLocale (const ScopedLocale&) = delete;
    ScopedLocale& operator= (const ScopedLocale&) = delete;

    bool wasSet() const noexcept { return isSet; }

private:
    std::string previous;
    bool isSet;
};
