/*
 * Builds a complete compound document in memory and returns it as a byte string. The sector counts
 * are settled first, because they fix the layout: header, stream data, directory, allocation table
 * (FAT), then DIFAT sectors. The buffer is then allocated once, filled with zeros, and each part
 * is written at its computed offset. Padding and unused fields rely on those zeros and are not
 * written.
 */
#include "platform/sheet/compoundfile.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace platform::sheet {

namespace {

constexpr std::size_t kSector = 512;
constexpr std::uint32_t kFreeSect = 0xFFFFFFFF;
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kFatSect = 0xFFFFFFFD;
constexpr std::uint32_t kDifSect = 0xFFFFFFFC;
constexpr std::uint32_t kNoStream = 0xFFFFFFFF;
constexpr std::size_t kEntriesPerFat = kSector / 4;        // 128
constexpr std::size_t kHeaderDifat = 109;                  // FAT sectors listed in the header
constexpr std::size_t kEntriesPerDifat = kSector / 4 - 1;  // 127, the last links on

// Stores the low byte first, so 0x003E becomes 3E 00. Neither this nor put32 checks the offset;
// the buffer must already be large enough.
void put16(std::string& b, std::size_t at, std::uint16_t v) {
    b[at] = static_cast<char>(v & 0xFF);
    b[at + 1] = static_cast<char>(v >> 8);
}

void put32(std::string& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        b[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
    }
}

// Rounds up: 513 bytes need 2 sectors of 512, 512 need 1, and 0 need none.
std::size_t ceilDiv(std::size_t a, std::size_t b) {
    return (a + b - 1) / b;
}

// One 128-byte directory entry.
void putEntry(std::string& b, std::size_t at, std::u16string_view name, std::uint8_t type,
              std::uint32_t child, std::uint32_t start, std::uint64_t size) {
    for (std::size_t i = 0; i < name.size(); ++i) {
        put16(b, at + 2 * i, static_cast<std::uint16_t>(name[i]));
    }
    // The length counts bytes and includes the terminating zero, which the zero-filled buffer
    // supplies: the 10 characters of "Root Entry" give 22. A free entry has length 0.
    put16(b, at + 64, static_cast<std::uint16_t>(name.empty() ? 0 : (name.size() + 1) * 2));
    b[at + 66] = static_cast<char>(type);
    b[at + 67] = static_cast<char>(type == 0 ? 0 : 1);  // black
    put32(b, at + 68, kNoStream);                       // left sibling
    put32(b, at + 72, kNoStream);                       // right sibling
    put32(b, at + 76, child);
    put32(b, at + 116, start);
    put32(b, at + 120, static_cast<std::uint32_t>(size));
    put32(b, at + 124, static_cast<std::uint32_t>(size >> 32));
}

}  // namespace

std::string compoundFile(std::u16string_view streamName, std::string_view stream) {
    // The name field has 64 bytes, which is 32 UTF-16 units, and one of them is the terminator.
    if (streamName.empty() || streamName.size() > 31) {
        throw std::invalid_argument("a stream name has 1 to 31 characters");
    }
    const std::size_t streamSize = std::max(stream.size(), kMiniStreamCutoff);
    if (streamSize > 0x7FFFFE00u) {
        throw std::invalid_argument("stream too large for a version 3 compound document");
    }
    const std::size_t dataSectors = ceilDiv(streamSize, kSector);
    const std::size_t dirSectors = 1;  // root, the stream, two free entries
    std::size_t fatSectors = 0;
    std::size_t difatSectors = 0;
    // The FAT also has to cover its own sectors and the DIFAT's, so the counts are repeated until
    // they stop changing. With 127 data sectors and the directory, 128 sectors need 1 FAT sector;
    // that makes 129, which need 2; and 130 still need 2. The counts only grow from pass to pass,
    // so the loop ends.
    while (true) {
        const std::size_t total = dataSectors + dirSectors + fatSectors + difatSectors;
        const std::size_t fat = ceilDiv(total, kEntriesPerFat);
        const std::size_t difat =
            fat > kHeaderDifat ? ceilDiv(fat - kHeaderDifat, kEntriesPerDifat) : 0;
        if (fat == fatSectors && difat == difatSectors) {
            break;
        }
        fatSectors = fat;
        difatSectors = difat;
    }
    // For the smallest stream there are 8 data sectors, so the directory is sector 8, the FAT
    // sector 9, and the total 10. With the header the file has 11 * 512 = 5632 bytes.
    const std::size_t dirStart = dataSectors;
    const std::size_t fatStart = dirStart + dirSectors;
    const std::size_t difatStart = fatStart + fatSectors;
    const std::size_t totalSectors = difatStart + difatSectors;

    std::string out((totalSectors + 1) * kSector, '\0');
    // Sector 0 starts right after the header, at byte 512.
    auto sectorAt = [](std::size_t sector) { return (sector + 1) * kSector; };

    // Header.
    const unsigned char signature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    for (int i = 0; i < 8; ++i) {
        out[static_cast<std::size_t>(i)] = static_cast<char>(signature[i]);
    }
    put16(out, 24, 0x003E);  // minor version
    put16(out, 26, 0x0003);  // major version 3
    put16(out, 28, 0xFFFE);  // little-endian
    put16(out, 30, 9);       // 512-byte sectors
    put16(out, 32, 6);       // 64-byte mini sectors
    put32(out, 44, static_cast<std::uint32_t>(fatSectors));
    put32(out, 48, static_cast<std::uint32_t>(dirStart));
    put32(out, 56, static_cast<std::uint32_t>(kMiniStreamCutoff));
    put32(out, 60, kEndOfChain);  // no mini FAT
    put32(out, 64, 0);
    put32(out, 68, difatSectors ? static_cast<std::uint32_t>(difatStart) : kEndOfChain);
    put32(out, 72, static_cast<std::uint32_t>(difatSectors));
    for (std::size_t i = 0; i < kHeaderDifat; ++i) {
        put32(out, 76 + 4 * i,
              i < fatSectors ? static_cast<std::uint32_t>(fatStart + i) : kFreeSect);
    }

    // The stream's data.
    out.replace(sectorAt(0), stream.size(), stream);

    // Directory.
    const std::size_t dir = sectorAt(dirStart);
    // Child 1 is the index of the stream's entry below. The root's own start would point to the
    // mini stream, and there is none.
    putEntry(out, dir, u"Root Entry", 5, 1, kEndOfChain, 0);
    // The start is 0 because the data is laid out first. The size is the padded one, so it agrees
    // with the length of the chain in the FAT.
    putEntry(out, dir + 128, streamName, 2, kNoStream, 0, streamSize);
    // Two free entries fill the sector, as 4 * 128 = 512.
    putEntry(out, dir + 256, {}, 0, kNoStream, 0, 0);
    putEntry(out, dir + 384, {}, 0, kNoStream, 0, 0);

    // Allocation table.
    std::vector<std::uint32_t> fat(fatSectors * kEntriesPerFat, kFreeSect);
    // Each entry names the sector that follows it in the stream: with 8 data sectors, 0 leads to 1
    // and so on, and 7 holds the end mark.
    for (std::size_t i = 0; i < dataSectors; ++i) {
        fat[i] = i + 1 < dataSectors ? static_cast<std::uint32_t>(i + 1) : kEndOfChain;
    }
    fat[dirStart] = kEndOfChain;
    for (std::size_t i = 0; i < fatSectors; ++i) {
        fat[fatStart + i] = kFatSect;
    }
    for (std::size_t i = 0; i < difatSectors; ++i) {
        fat[difatStart + i] = kDifSect;
    }
    // The FAT sectors lie next to each other, so the table can be written as one run. Entries past
    // the last sector keep the free mark.
    for (std::size_t i = 0; i < fat.size(); ++i) {
        put32(out, sectorAt(fatStart) + 4 * i, fat[i]);
    }

    // DIFAT sectors: the FAT sectors beyond the header's 109, chained.
    for (std::size_t d = 0; d < difatSectors; ++d) {
        const std::size_t at = sectorAt(difatStart + d);
        for (std::size_t k = 0; k < kEntriesPerDifat; ++k) {
            // Continues where the header's list stops: the first DIFAT sector begins with FAT
            // sector 109, the second with 109 + 127 = 236.
            const std::size_t index = kHeaderDifat + d * kEntriesPerDifat + k;
            put32(out, at + 4 * k,
                  index < fatSectors ? static_cast<std::uint32_t>(fatStart + index) : kFreeSect);
        }
        put32(out, at + 4 * kEntriesPerDifat,
              d + 1 < difatSectors ? static_cast<std::uint32_t>(difatStart + d + 1) : kEndOfChain);
    }
    return out;
}

}  // namespace platform::sheet
