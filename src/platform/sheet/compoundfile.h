#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::sheet {

// A compound document (version 3: 512-byte sectors) holding one stream under
// its root storage. Streams shorter than the 4096-byte mini-stream cut-off
// are padded with zeros to 4096 bytes so that they live in ordinary sectors;
// readers of a workbook stream ignore what follows its last record. Large
// streams get as many allocation-table sectors as they need, with extra
// DIFAT sectors beyond the 109 that the header lists.
std::string compoundFile(std::u16string_view streamName, std::string_view stream);

inline constexpr std::size_t kMiniStreamCutoff = 4096;

}  // namespace platform::sheet
