/*
 * Reads a byte range of a file, giving nothing on an open failure, a file over the size cap, a
 * range past the end, a short read or a failed allocation.
 */
#include "FileRange.h"

#include "os/RegularFile.h"

#include <new>

std::optional<std::vector<std::uint8_t>> ReadFileRange(const char* path, std::uint32_t offset, std::uint32_t length) {
    RegularFile file(path);
    if (file.Failed() != RegularFile::Failure::None || file.Size() > MaxModuleFileBytes) return std::nullopt;
    // An offset past the end leaves 0 available, so a nonzero length fails and length 0 returns an
    // empty vector.
    const std::uint64_t available = offset < file.Size() ? file.Size() - offset : 0;
    if (length > available) return std::nullopt;
    try {
        std::vector<std::uint8_t> data(length != 0 ? length : available);
        // An early end or a read error leaves the range short: nothing, rather than a part.
        for (std::size_t done = 0; done < data.size();) {
            const auto got = file.ReadAt(offset + done, data.data() + done, data.size() - done);
            if (!got || *got == 0) return std::nullopt;
            done += *got;
        }
        return data;
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}
