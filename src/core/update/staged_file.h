#pragma once
// A file written under a fresh name beside its target and moved onto the target only when
// asked: until then nothing under the target's name is touched, and a file never moved is
// removed again.

#include <cstdio>
#include <string>
#include <string_view>

namespace pallidor {

class StagedFile {
public:
    // Creates a new, empty file beside `target` under a name of its own; it is never an
    // existing file or a link, since the name is taken only when it is free.
    explicit StagedFile(std::string target);
    ~StagedFile();
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    bool created() const { return file_ != nullptr; }
    const std::string& path() const { return path_; }

    bool write(std::string_view bytes);
    // True when every byte written has reached the file.
    bool close();
    // Puts the closed file in place of whatever lies under the target's name, a link included.
    bool moveOntoTarget();

private:
    std::string target_;
    std::string path_;
    std::FILE* file_ = nullptr;
    bool owned_ = false;  // the name was taken by this file, so it may be removed again
    bool written_ = false;
    bool moved_ = false;
};

}  // namespace pallidor
