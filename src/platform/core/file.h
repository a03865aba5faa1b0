#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace platform {

// A file that could not be read whole: missing, unreadable, not a regular
// file, or larger than the reader's limit. what() names the file and the cause
// in the user's language.
class FileReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The whole content of a file chosen by the user (a route return, for
// example), refusing one larger than `maxBytes` before reading it, so that a
// wrong pick cannot fill the planner's memory.
std::string readFileLimited(const std::string& path, std::uintmax_t maxBytes);

}  // namespace platform
