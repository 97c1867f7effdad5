#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace zev::utility {

// EEPROM contents as the log shows them: a line of 77 "-", then rows of sixteen bytes
// in upper-case hexadecimal, each row labelled with its address ("000|  ", "010|  ",
// ..., "0F0|  ", "100|  "), three extra blanks after every eighth byte, CR LF line
// ends, and a closing line of 77 "-". Every sixteenth byte is followed by the next
// row's label, so a dump of whole rows ends with the bare label of the row after the
// last ("100|  " for 256 bytes) before the closing line.
std::u16string HexDump(std::span<const uint8_t> bytes);

}  // namespace zev::utility
