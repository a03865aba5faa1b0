#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/sheet/compoundfile.h"
#include "platform/sheet/fileoutput.h"
#include "sheet_readers.h"

using platform::sheet::compoundFile;
using platform::sheet::kMiniStreamCutoff;
using platform::sheet::writeWholeFile;

namespace {

// Bytes that differ from sector to sector, so that a misplaced sector shows.
std::string pattern(std::size_t size) {
    std::string s(size, '\0');
    std::uint32_t x = 2463534242u;
    for (auto& c : s) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = static_cast<char>(x & 0xFF);
    }
    return s;
}

std::uint32_t u32At(const std::string& b, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) {
        v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
    }
    return v;
}

}  // namespace

// Each size crosses a boundary of the layout: the mini-stream cut-off, one
// sector, one allocation-table sector (128 sectors), and the 109 table
// sectors that the header lists, beyond which DIFAT sectors take over.
TEST(CompoundFile, streamOfAnySize_readsBackByteForByte) {
    const std::size_t difatSize = 109 * 128 * 512 + 7;
    const std::size_t sizes[] = {0,    1,    511,           kMiniStreamCutoff - 1,
                                 4096, 4097, 128 * 512 + 1, difatSize};
    sheettest::ScratchFolder scratch;
    for (std::size_t size : sizes) {
        SCOPED_TRACE(size);
        const std::string data = pattern(size);
        const std::string file = compoundFile(u"Workbook", data);
        ASSERT_EQ(file.size() % 512, 0u);
        const auto path = scratch / "stream.xls";
        writeWholeFile(path, file);

        std::string expected = data;
        if (expected.size() < kMiniStreamCutoff) {
            expected.resize(kMiniStreamCutoff, '\0');
        }
        const std::string back = sheettest::extractWorkbookStream(path, scratch.path());
        ASSERT_EQ(back.size(), expected.size());
        EXPECT_TRUE(back == expected);

        const std::uint32_t fatSectors = u32At(file, 44);
        const std::uint32_t difatSectors = u32At(file, 72);
        if (size == difatSize) {
            EXPECT_GT(fatSectors, 109u);
            EXPECT_GE(difatSectors, 1u);
        } else {
            EXPECT_EQ(difatSectors, 0u);
        }
    }
}

TEST(CompoundFile, header_isAVersion3DocumentWithoutMiniStream) {
    const std::string file = compoundFile(u"Workbook", pattern(5000));
    const std::string signature("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    EXPECT_EQ(file.substr(0, 8), signature);
    EXPECT_EQ(static_cast<unsigned char>(file[26]), 3);   // major version
    EXPECT_EQ(static_cast<unsigned char>(file[30]), 9);   // 512-byte sectors
    EXPECT_EQ(u32At(file, 56), 4096u);                    // mini-stream cut-off
    EXPECT_EQ(u32At(file, 60), 0xFFFFFFFEu);              // no mini FAT
    const std::size_t dir = (u32At(file, 48) + 1) * 512;  // directory sector
    // Root entry, then the stream with its size.
    EXPECT_EQ(file[dir], 'R');
    EXPECT_EQ(file[dir + 66], 5);
    EXPECT_EQ(file[dir + 128], 'W');
    EXPECT_EQ(file[dir + 128 + 66], 2);
    EXPECT_EQ(u32At(file, dir + 128 + 120), 5000u);
}

TEST(CompoundFile, badStreamName_isRefused) {
    EXPECT_THROW(compoundFile(u"", "x"), std::invalid_argument);
    EXPECT_THROW(compoundFile(std::u16string(32, u'a'), "x"), std::invalid_argument);
}
