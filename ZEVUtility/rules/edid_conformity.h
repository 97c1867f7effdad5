#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace zev::utility {

// Checks of an EDID base block that the report does not make, shown in the Display
// page's EDID box after the raw dump (not logged): the checksum byte, with the value it
// should have when it is wrong; the number of extension blocks the block announces;
// the structure version and whether it is a defined one (1.0 to 1.4). `edid` holds
// the block in its first 128 bytes; a shorter one is reported as such.
std::u16string EdidConformityText(std::span<const uint8_t> edid);

}  // namespace zev::utility
