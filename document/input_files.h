// The input files of a copy merge as libqpdf reads them: cached blocks, few descriptors.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

class InputSource;

/// Opens the inputs of one copy merge for libqpdf. Each is read with pread through a
/// cache of one block and keeps its position in memory: libqpdf's own file source asks
/// the system for its position and seeks for every token it reads. Only the inputs used
/// last keep a descriptor (and their block); the others open again when read.
/// libqpdf does not pass on every failure to read stream data while a document is
/// written, so a file that cannot be opened again, fails to read or has changed since it
/// was first opened is also remembered here. Safe to use from two threads, each reading
/// its own sources.
class InputFiles
{
public:
    InputFiles();
    ~InputFiles();
    InputFiles(const InputFiles&) = delete;
    InputFiles& operator=(const InputFiles&) = delete;

    /// A source for the file `path` (bytes as the system knows them), input `index` of
    /// the merge. Opens it at once; throws QPDFSystemError when that fails. It keeps its
    /// descriptor until `Finished(index)`; after that only the inputs used last do.
    std::shared_ptr<InputSource> Open(const std::string& path, size_t index);

    /// The input's pages are copied: its file is read again only for stream data.
    void Finished(size_t index);

    /// Every later read throws: the merge has ended, and a parse still running on
    /// another thread should end with it.
    void Abandon();

    /// The first input a read failed on, and why (with the system's error in
    /// `systemError`, 0 when the file changed); false when none did.
    bool Failed(size_t* index, std::string* error, int* systemError = nullptr) const;

    struct State;

private:
    std::shared_ptr<State> m_state;
};
