#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace gallery
{
/** One picture of the gallery: its name and what paints it and writes its PNG. */
struct Picture
{
    std::string name;
    std::function<void()> paint;
};

/** Every picture, in the order the source files registered them. */
std::vector<Picture>& pictures();

/** Adds a source file's pictures to the gallery; one object of it at namespace scope per file. */
struct Registration
{
    Registration (std::initializer_list<Picture> added);
};
} // namespace gallery
