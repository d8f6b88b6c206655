#include "kernelfile.h"

#include <fcntl.h>
#include <unistd.h>

KernelFile::~KernelFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

std::optional<std::string_view> KernelFile::read(char* buffer, std::size_t size)
{
    if (fd_ < 0)
        fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0)
        return std::nullopt;
    const ssize_t got = ::pread(fd_, buffer, size, 0);
    if (got <= 0)
        return std::nullopt;
    return std::string_view(buffer, std::size_t(got));
}
