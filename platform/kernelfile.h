#pragma once
// A kernel file read again and again (Linux: under /proc), kept open so that a read is one
// system call. It is opened at the first read, and again at a later one if that failed.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

class KernelFile {
public:
    explicit KernelFile(std::string path) : path_(std::move(path)) {}
    ~KernelFile();
    KernelFile(const KernelFile&) = delete;
    KernelFile& operator=(const KernelFile&) = delete;

    // The file's text from its start, at most size bytes of it, in buffer; nothing when the
    // file cannot be read or is empty.
    std::optional<std::string_view> read(char* buffer, std::size_t size);

private:
    std::string path_;
    int fd_ = -1;
};
