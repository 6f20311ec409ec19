#pragma once

#include <string>
#include <vector>

// The files a command works on, in order: each named file as it is (named, it is meant), and
// for each named folder the media files under it, found as a drop on the window finds them.
std::vector<std::string> CollectCliInputs(const std::vector<std::string>& paths);
